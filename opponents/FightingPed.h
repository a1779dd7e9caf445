#pragma once
// A street enemy with hit points: left to its patrol walker while the hero is far, it takes
// over within its chase radius, chases the hero to 2 units, faces him and punches every
// `punchRate` seconds with its fist volumes switched on. Death (set by its HealthManager)
// stops the agent and every decision.
#include <vector>

#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class FightingPed : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    float speed = 0.0f;
    float direction = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    bool notPed = false;
    engine::Ref<engine::NavMeshAgent> navAgent;
    // Units to Target, refreshed even after death; without a Target it keeps its last value.
    float distance = 0.0f;
    float TargetDistance = 0.0f;
    // The hero or a part of him, such as his feet; reach is measured to this point.
    engine::Ref<engine::Transform> Target;
    bool dead = false;
    float YPrevAngle = 0.0f;
    float m_Yaw = 0.0f;
    // A punch is due but still waits for "Firststate"; dropped when the hero leaves reach.
    bool punch = false;
    bool canPunch = false;
    // Seconds of waiting, so a larger value means fewer punches.
    float punchRate = 0.0f;
    // The chase radius; at exactly this distance the enemy neither chases nor hands back to its
    // patrol.
    float max_followdistance = 25.0f;
    // Seconds counted towards the next punch; it pauses, without resetting, while the hero is out
    // of reach.
    float rate = 0.0f;
    bool a = false;
    // The fist volumes, switched on and off together; empty entries are skipped.
    std::vector<engine::Ref<engine::Collider>> enemycol;
    int temphitnumber = 0;
    engine::ObjectRef effect;
    engine::ObjectRef GroundImact;
    engine::ObjectRef Ragdollplayer;
    engine::Ref<engine::Transform> PunchImpactPosition;
    bool checkplayerinrange = false;
    bool effectonetime = false;

    void start() override;
    void update() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    void UpdateRotation();
    void numbertozero();
    void re_offcollider();
    // Restarts the wait for the next punch; one already pending stays pending.
    void backrealplayer() { rate = 0.0f; }

    static void reflect(engine::TypeBuilder<FightingPed>& t) {
        t.field("speed", &FightingPed::speed)
            .field("direction", &FightingPed::direction)
            .field("notPed", &FightingPed::notPed)
            .field("navAgent", &FightingPed::navAgent)
            .field("TargetDistance", &FightingPed::TargetDistance)
            .field("Target", &FightingPed::Target)
            .field("dead", &FightingPed::dead)
            .field("punchRate", &FightingPed::punchRate)
            .field("max_followdistance", &FightingPed::max_followdistance)
            .field("a", &FightingPed::a)
            .field("enemycol", &FightingPed::enemycol)
            .field("effect", &FightingPed::effect)
            .field("GroundImact", &FightingPed::GroundImact)
            .field("Ragdollplayer", &FightingPed::Ragdollplayer)
            .field("PunchImpactPosition", &FightingPed::PunchImpactPosition)
            .op("UpdateRotation", &FightingPed::UpdateRotation)
            .op("numbertozero", &FightingPed::numbertozero)
            .op("re_offcollider", &FightingPed::re_offcollider)
            .op("backrealplayer", &FightingPed::backrealplayer);
    }

private:
    bool warned_ = false;  // told the log what it lacks
    void decide();
    void hand_over_patrol();
    void chase();
    void try_punch();
};
