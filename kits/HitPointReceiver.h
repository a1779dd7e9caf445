#pragma once
// The weapon kit's damage target: projectiles and explosions take hit points off it. It only
// counts; what running out means is up to whoever watches `dead()`.
#include "engine/object.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class HitPointReceiver : public engine::Component, public Damageable {
public:
    int hit_points = 100;

    // Lowers the hit points by `amount`, not below 0. A negative amount heals nothing: ignored.
    void take_damage(int amount);
    bool dead() const { return hit_points <= 0; }
    // A contact or a blast takes its amount in hit points.
    bool take_blow(const Blow& blow) override;

    static void reflect(engine::TypeBuilder<HitPointReceiver>& t) {
        t.field("hit_points", &HitPointReceiver::hit_points).op("take_damage", &HitPointReceiver::take_damage);
    }
};
