#pragma once
// The laser kit's own health: the only thing its beams damage.
#include "engine/object.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class LaserHealth : public engine::Component, public Damageable {
public:
    float health = 100.0f;

    // Lowers the health, not below 0; a negative amount is ignored.
    void take_laser_damage(float amount);
    bool dead() const { return health <= 0.0f; }
    // Only a beam hurts it.
    bool take_blow(const Blow& blow) override;

    static void reflect(engine::TypeBuilder<LaserHealth>& t) { t.field("health", &LaserHealth::health); }
};
