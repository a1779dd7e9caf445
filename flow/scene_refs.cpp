/*
 * Gathers the null checks for scene references: set_shown and play_once go through check_set,
 * which logs a missing reference and lets the caller carry on. The variant for optional references
 * skips that report.
 */
#include "flow/scene_refs.h"

#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace flow {

bool check_set(bool set, const engine::Component& owner, std::string_view field) {
    if (!set) {
        const std::string what = owner.type().name + ": " + std::string(field) + " is not set in the scene";
        engine::log::warn_once(what);
    }
    return set;
}

void set_shown(const engine::ObjectRef& obj, bool on, const engine::Component& owner, std::string_view field) {
    if (check_set(bool(obj), owner, field)) obj->set_active(on);
}

void set_shown_if_set(const engine::ObjectRef& obj, bool on) {
    if (obj) obj->set_active(on);
}

void play_once(const engine::Component& owner, const std::shared_ptr<engine::AudioClip>& clip) {
    auto* source = owner.game_object().get_component<engine::AudioSource>();
    // The source is checked first, so its absence is reported even without a clip; a missing clip
    // is silently ignored.
    if (check_set(source != nullptr, owner, "audio source of its own object") && clip) source->play_one_shot(clip);
}

}  // namespace flow
