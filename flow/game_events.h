#pragma once
// What a game folder tells, or asks, a folder above it (docs/architecture.md). The component
// that answers installs the handler from its own file when the game starts; the one that tells
// calls it and learns whether anything took it. A handler reaches its component through a weak
// reference or a lookup at the time of the call, so it never outlives the component.
#include <stdexcept>

#include "engine/object.h"
#include "engine/transform.h"

namespace flow::game_events {

template <class... Args>
class Event {
public:
    using Handler = bool (*)(Args...);

    // One handler per event, installed during static initialisation; returns true so that the
    // installing file can keep the result in a static. A second handler is a programming error
    // (which one won would depend on link order): it stops the program as it starts.
    bool answer_with(Handler h) {
        if (handler_) throw std::logic_error("a game event is answered twice");
        handler_ = h;
        return true;
    }
    // False when no component took it (or, for a question, when the answer is no).
    bool operator()(Args... args) const { return handler_ && handler_(args...); }

private:
    Handler handler_ = nullptr;
};

// An enemy died: the objective tracker counts it (missions/ObjectiveHandler).
inline constinit Event<> enemy_killed;
// A melee fighter went down: the fight's controller counts it (missions/Zidadid_Controler).
inline constinit Event<> fighter_down;
// The level's opening shot ended: the objectives start (missions/ObjectiveHandler).
inline constinit Event<> intro_ended;
// Points the follow camera on `camera` at `target` when target is not null; false when the
// camera has no follow script (world/SmoothFollow).
inline constinit Event<engine::GameObject&, engine::Transform*> follow_with_camera;
// The hero's stamina bar ran out: its flight ends (hero/HeroFlight on the same object).
inline constinit Event<engine::GameObject&> stamina_empty;
// Is the hero in his giant form? (hero/RuriTransformManager_AR)
inline constinit Event<> hero_is_giant;

}  // namespace flow::game_events
