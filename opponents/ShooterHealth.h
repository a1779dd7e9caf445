#pragma once
// The health of an armed enemy (officer or stationary shooter): each hit by an object tagged
// "Hit" while the hero is within 15 units lowers the bar by 0.2; at 0 the enemy dies and this
// component goes, so it takes no more hits. In giant form the hero kills an officer at once.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class ShooterHealth : public engine::Component, public Damageable {
public:
    engine::ObjectRef HealthBar;  // carries the bar's Image; its parent is the bar's container
    engine::ObjectRef Target;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;

    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;
    // A hit by a striking object tagged "Hit", or a blast.
    bool take_blow(const Blow& blow) override;

    void EnemyHealth();
    void offhealth();

    static void reflect(engine::TypeBuilder<ShooterHealth>& t) {
        t.field("HealthBar", &ShooterHealth::HealthBar)
            .field("Target", &ShooterHealth::Target)
            .field("clips", &ShooterHealth::clips)
            .op("EnemyHealth", &ShooterHealth::EnemyHealth)
            .op("offhealth", &ShooterHealth::offhealth);
    }

private:
    bool removed_ = false;  // died: the component is on its way out
    bool hurt();            // whether the hit counted
    void play_random_clip() const;
};
