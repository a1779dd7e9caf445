#pragma once
// Small checked operations on the scene references of game components. A reference left unset
// in a scene is an authoring error: it is reported once per component field, never a crash.
#include <memory>
#include <string_view>

#include "engine/assets.h"
#include "engine/object.h"

namespace flow {

// Activates or hides `obj`; when unset, logs "<Type>: <field> is not set in the scene" once.
void set_shown(const engine::ObjectRef& obj, bool on, const engine::Component& owner, std::string_view field);
// The same for references the game allows to be unset: nothing happens, nothing is logged.
void set_shown_if_set(const engine::ObjectRef& obj, bool on);
// Reports an unset reference of `owner` once; returns whether `set` holds.
bool check_set(bool set, const engine::Component& owner, std::string_view field);
// Plays `clip` once on the audio source of the owner's own scene object (a click, a jingle).
void play_once(const engine::Component& owner, const std::shared_ptr<engine::AudioClip>& clip);

}  // namespace flow
