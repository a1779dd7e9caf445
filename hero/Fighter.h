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
#include "kits/MeleeFighter.h"

class Fighter : public MeleeFighter {
public:
    engine::Ref<engine::Collider> otherRef2;  // second hit box of the pending blow
    engine::ObjectRef playerHealth;
    engine::Ref<engine::AudioSource> audio;

    Fighter() : MeleeFighter(1.0f) {}

    void start() override;
    void fixed_update() override;

    void ResetHitNumber();
    void ResetReactionNumber();
    void LookAtEnemy();
    void LaunchAttack(engine::Collider* other, const std::string& layerMaskName, int reactionNumber);
    void LaunchAttack(engine::Collider* other, engine::Collider* other2, const std::string& layerMaskName,
                      int reactionNumber);

    static void reflect(engine::TypeBuilder<Fighter>& t) {
        reflect_hit_boxes(t);
        reflect_attacks(t);
        t.op("ResetHitNumber", &Fighter::ResetHitNumber)
            .op("ResetReactionNumber", &Fighter::ResetReactionNumber)
            .op("LookAtEnemy", &Fighter::LookAtEnemy);
    }

private:
    const AttackTable& attacks() const override;
    // Starts an attack from Idle only; Punch 2 strikes with both hands.
    void start_attack(const Attack& attack) override;
    // Probes around each box in turn and lands `damage` on every receptive enemy found.
    void probe(const std::vector<engine::Collider*>& boxes, const std::string& layer, int reactionNumber,
               float damage);
    void land_blow(engine::GameObject& root, int reactionNumber, float damage);
    engine::Animator* animator() const;
};
