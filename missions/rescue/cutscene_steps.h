#pragma once
// The small steps the rescue cutscenes are written in: waits in game seconds, the time scale,
// and the animation controller of a prop, on it or below it.
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/tasks.h"
#include "engine/time.h"

namespace missions::cutscene {

inline engine::Wait wait(double seconds) { return engine::wait_seconds(seconds); }
inline void time_scale(float s) { engine::time::set_time_scale(s); }

inline engine::Animator* animator_of(engine::GameObject* object) {
    if (!object) return nullptr;
    if (auto* a = object->get_component<engine::Animator>()) return a;
    return object->get_component_in_children<engine::Animator>(true);
}

}  // namespace missions::cutscene
