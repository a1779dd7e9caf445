#pragma once
// Evaluates every enabled animator once a frame, after the frame's updates, calls and tasks:
// parameters set so far take effect, entered states are traced, events call operations.
#include <vector>

#include "engine/animation.h"
#include "runtime/services.h"

namespace engine {
namespace backend::anim {
class ControllerInstance;
}

// The controller an animator runs, read by the browser view; null before it has one.
const backend::anim::ControllerInstance* controller_instance(const Animator& a);

class AnimationSystem {
public:
    AnimationSystem(ObjectTable& objects, TraceTap& traces, PhysicsSystem& physics)
        : objects_(objects), traces_(traces), physics_(physics) {}

    void advance(float dt);
    // At the start of every physics step: the curves of each enabled animator's current state
    // move their child objects (hit boxes, body parts), so the step's probes find them there.
    void pose_curves();

    void add(Animator& a) { animators_.push_back(&a); }
    void remove(Animator& a) { std::erase(animators_, &a); }

private:
    ObjectTable& objects_;
    TraceTap& traces_;
    PhysicsSystem& physics_;  // sees the moves of the curves at once
    std::vector<Animator*> animators_;
};

}  // namespace engine
