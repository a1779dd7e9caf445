#pragma once
// A street prop that the hero's blows knock away: it stands on a kinematic body until a hitting
// object (tagged "Hit" or "HammerJump") touches it, then is released, pushed, spun and heard.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class ProbAI : public engine::Component {
public:
    float force = 0.0f;

    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;
    void play_Hit_Sound();

    static void reflect(engine::TypeBuilder<ProbAI>& t) {
        t.field("force", &ProbAI::force).op("play_Hit_Sound", &ProbAI::play_Hit_Sound);
    }

private:
    void hit_by(engine::GameObject& other);
};
