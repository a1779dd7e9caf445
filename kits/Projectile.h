#pragma once
// A projectile of the weapon kit. It flies straight along its forward axis at `speed`, takes
// `damage` hit points off the HitPointReceiver of what it strikes, and is removed on its first
// impact with a solid collider or after `lifetime`. Trigger volumes let it through (they are
// told it entered). Its object needs a Rigidbody and a solid collider.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class Projectile : public engine::Component {
public:
    float speed = 40.0f;     // world units per second
    float lifetime = 3.0f;   // game seconds
    int damage = 10;         // hit points taken off a HitPointReceiver

    void start() override;
    void fixed_update() override;
    void on_collision_enter(const engine::Collision& collision) override;

    static void reflect(engine::TypeBuilder<Projectile>& t) {
        t.field("speed", &Projectile::speed).field("lifetime", &Projectile::lifetime).field("damage", &Projectile::damage);
    }

private:
    bool spent_ = false;
};
