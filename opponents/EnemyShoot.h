#pragma once
// A stationary shooter: while the hero is within 20 units he faces him, holds his shooting
// pose and fires his current weapon; the weapon's own fire rate decides how many shots leave.
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/registry.h"

class EnemyShoot : public engine::Component {
public:
    engine::ObjectRef Target;
    engine::Ref<engine::Animator> anim;
    engine::ObjectRef shoot;  // his gun, destroyed at death
    std::vector<engine::ObjectRef> WeaponLists;
    int CurrentWeapon = 0;
    bool dead = false;

    void update() override;

    void LaunchWeapon();
    void onHit();
    void Die();
    void offthis_obj();

    static void reflect(engine::TypeBuilder<EnemyShoot>& t) {
        t.field("Target", &EnemyShoot::Target)
            .field("anim", &EnemyShoot::anim)
            .field("shoot", &EnemyShoot::shoot)
            .field("WeaponLists", &EnemyShoot::WeaponLists)
            .field("CurrentWeapon", &EnemyShoot::CurrentWeapon)
            .field("dead", &EnemyShoot::dead)
            .op("LaunchWeapon", &EnemyShoot::LaunchWeapon)
            .op("onHit", &EnemyShoot::onHit)
            .op("Die", &EnemyShoot::Die)
            .op("offthis_obj", &EnemyShoot::offthis_obj);
    }
};
