#pragma once
// On-foot movement of the third-person controller: walks, runs while `run` or sprint is on,
// turns the character to its direction and plays the footstep sound while it moves.
#include "engine/audio.h"
#include "engine/registry.h"
#include "kits/MovementMode.h"

class GroundMovement : public MovementMode {
public:
    float walkSpeed = 0.15f;  // "Speed" at full stick when walking
    float runSpeed = 1.0f;    // "Speed" at full stick when running
    bool run = false;
    float moveScale = 6.0f;   // world units per second at "Speed" 1
    engine::Ref<engine::AudioSource> footstep;  // looping footstep sound; may be unset

    void mode_fixed_update() override;
    bool is_fallback() const override { return true; }
    void stop_footsteps();

    static void reflect(engine::TypeBuilder<GroundMovement>& t) {
        t.field("walkSpeed", &GroundMovement::walkSpeed)
            .field("runSpeed", &GroundMovement::runSpeed)
            .field("run", &GroundMovement::run)
            .field("moveScale", &GroundMovement::moveScale)
            .field("footstep", &GroundMovement::footstep);
    }
};
