#pragma once
// Evaluates every enabled animator once a frame, after the frame's updates, calls and tasks:
// parameters set so far take effect, entered states are traced, events call operations.
#include <vector>

#include "engine/animation.h"
#include "runtime/runtime.h"

namespace engine {

class AnimationSystem {
public:
    void advance(float dt);

    void add(Animator& a) { animators_.push_back(&a); }
    void remove(Animator& a) { std::erase(animators_, &a); }

private:
    std::vector<Animator*> animators_;
};

}  // namespace engine
