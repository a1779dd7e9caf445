#pragma once
// A hit volume of a body, tied to the owner whose HealthManager takes its hits. It takes blows
// from objects tagged "Hit" (bullets by name only), at most one per 1.5 s; in giant form the
// hero kills an enemy with a single accepted hit.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class HealthManager;

class HitBoxEnemy : public engine::Component, public Damageable {
public:
    engine::ObjectRef parentobj;  // the owner ("Player" or "Enemy")
    bool resetanim = true;        // ready for the next hit

    void start() override;
    void on_collision_enter(const engine::Collision& col) override;
    void on_trigger_enter(engine::Collider& other) override;
    // A contact or volume hit, taken under the rules above and passed on to the owner; a blast
    // kills the owner at once.
    bool take_blow(const Blow& blow) override;

    void ondamage();
    void onresetcharacterhit();

    static void reflect(engine::TypeBuilder<HitBoxEnemy>& t) {
        t.field("parentobj", &HitBoxEnemy::parentobj)
            .field("resetanim", &HitBoxEnemy::resetanim)
            .op("ondamage", &HitBoxEnemy::ondamage)
            .op("onresetcharacterhit", &HitBoxEnemy::onresetcharacterhit);
    }

private:
    // Starts the lockout; the owner's HealthManager when the owner takes the hit itself,
    // null when the hit ends here (giant form kill, other owners).
    HealthManager* accept();
    bool takes(const Blow& blow) const;
    HealthManager* owner_health() const;
};
