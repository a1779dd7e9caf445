#pragma once
// A projectile of the weapon kit. It flies straight along its forward axis at `speed` and
// strikes once: its first impact with a solid collider, or its entry into a hit volume that
// takes it, hands a blow (`damage` hit points; the victim's own measure for the rest) to the
// victim and removes it. Other trigger volumes let it through (they are told it entered). It
// also goes after `lifetime`. Its object needs a Rigidbody and a solid collider.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "kits/Damageable.h"

class Projectile : public engine::Component {
public:
    float speed = 40.0f;     // world units per second
    float lifetime = 3.0f;   // game seconds
    int damage = 10;         // hit points taken off a HitPointReceiver

    void start() override;
    void fixed_update() override;
    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;

    // A victim's own contact and trigger callbacks: the blow of what struck, unless that is a
    // projectile, which hands out its own blows.
    static void notice(Damageable& victim, const engine::Collision& contact);
    static void notice(Damageable& victim, engine::Collider& volume);

    static void reflect(engine::TypeBuilder<Projectile>& t) {
        t.field("speed", &Projectile::speed).field("lifetime", &Projectile::lifetime).field("damage", &Projectile::damage);
    }

private:
    bool spent_ = false;
    // Hands `blow` to every victim on the nearest object up from `struck` that has one; whether
    // any took it.
    bool strike(engine::GameObject& struck, const Blow& blow) const;
};
