#pragma once
// The hero's six-button melee attacks: each button starts an attack animation and arms a hit
// window; every physics step of the window probes a small sphere around the attack's hit boxes
// and lands a blow on each melee enemy found in a state that takes blows.
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class Fighter : public engine::Component {
public:
    engine::Ref<engine::Collider> hitBoxLeftHand;
    engine::Ref<engine::Collider> hitBoxLeftUpperHand;
    engine::Ref<engine::Collider> hitBoxRightHand;
    engine::Ref<engine::Collider> hitBoxRightUpperHand;
    engine::Ref<engine::Collider> hitBoxLeftLeg;
    engine::Ref<engine::Collider> hitBoxLeftUpperLeg;
    engine::Ref<engine::Collider> hitBoxRightLeg;
    engine::Ref<engine::Collider> hitBoxRightUpperLeg;
    float hitBoxCollisionActiveTime = 1.0f;  // time left in the hit window; may go negative
    engine::Ref<engine::Collider> otherRef;   // hit boxes of the pending blow
    engine::Ref<engine::Collider> otherRef2;
    std::string layerMaskNameRef;            // layer the pending blow probes
    int reactionNumberRef = 0;               // 0: no blow
    engine::ObjectRef playerHealth;
    engine::Ref<engine::AudioSource> audio;

    void start() override;
    void fixed_update() override;

    void PunchButton1();
    void PunchButton2();
    void PunchButton3();
    void KickButton1();
    void KickButton2();
    void KickButton3();
    void ResetHitNumber();
    void ResetReactionNumber();
    void LookAtEnemy();
    void LaunchAttack(engine::Collider* other, const std::string& layerMaskName, int reactionNumber);
    void LaunchAttack(engine::Collider* other, engine::Collider* other2, const std::string& layerMaskName,
                      int reactionNumber);

    static void reflect(engine::TypeBuilder<Fighter>& t) {
        t.field("hitBoxLeftHand", &Fighter::hitBoxLeftHand)
            .field("hitBoxLeftUpperHand", &Fighter::hitBoxLeftUpperHand)
            .field("hitBoxRightHand", &Fighter::hitBoxRightHand)
            .field("hitBoxRightUpperHand", &Fighter::hitBoxRightUpperHand)
            .field("hitBoxLeftLeg", &Fighter::hitBoxLeftLeg)
            .field("hitBoxLeftUpperLeg", &Fighter::hitBoxLeftUpperLeg)
            .field("hitBoxRightLeg", &Fighter::hitBoxRightLeg)
            .field("hitBoxRightUpperLeg", &Fighter::hitBoxRightUpperLeg)
            .field("hitBoxCollisionActiveTime", &Fighter::hitBoxCollisionActiveTime)
            .op("PunchButton1", &Fighter::PunchButton1)
            .op("PunchButton2", &Fighter::PunchButton2)
            .op("PunchButton3", &Fighter::PunchButton3)
            .op("KickButton1", &Fighter::KickButton1)
            .op("KickButton2", &Fighter::KickButton2)
            .op("KickButton3", &Fighter::KickButton3)
            .op("ResetHitNumber", &Fighter::ResetHitNumber)
            .op("ResetReactionNumber", &Fighter::ResetReactionNumber)
            .op("LookAtEnemy", &Fighter::LookAtEnemy);
    }

private:
    struct Attack {
        int number;                                      // "HitNumber" and reaction number
        engine::Ref<engine::Collider> Fighter::*box;
        engine::Ref<engine::Collider> Fighter::*second;  // Punch 2 only
        float window;
        const char* layer;
        const char* box_name;  // for the content report
    };
    void start_attack(const Attack& attack);
    // Probes around each box in turn and lands `damage` on every receptive enemy found.
    void probe(const std::vector<engine::Collider*>& boxes, const std::string& layer, int reactionNumber,
               float damage);
    void land_blow(engine::GameObject& root, engine::Animator& anim, int reactionNumber, float damage);
    engine::Animator* animator() const;
};
