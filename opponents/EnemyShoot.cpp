/*
 * Each frame a living shooter compares his distance to Target with the range, turns to him and
 * queues a launch that runs a second later through the current weapon's launcher. Die ends this by
 * setting dead, which update checks first.
 */
#include "opponents/EnemyShoot.h"

#include "engine/log.h"
#include "flow/game_events.h"
#include "kits/WeaponLauncher.h"
#include "opponents/heading.h"

namespace {
constexpr float shooting_range = 20.0f;
}  // namespace

void EnemyShoot::update() {
    if (!Target || dead) return;
    // At exactly 20 units he does nothing yet.
    if (glm::distance(transform().position(), Target->transform().position()) >= shooting_range) return;
    if (anim) anim->set_bool("Shoot", true);
    opponents::heading::face_level(transform(), Target->transform().position());
    // One launch per frame while the hero is near; the launcher's fire rate thins them out.
    invoke("LaunchWeapon", 1.0f);
}

void EnemyShoot::LaunchWeapon() {
    // An index of -1, or one equal to the list's size, fires nothing.
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return;
    const engine::ObjectRef& weapon = WeaponLists[static_cast<size_t>(CurrentWeapon)];
    if (!weapon) return;
    if (auto* launcher = weapon->get_component<WeaponLauncher>()) launcher->shoot();
    else engine::log::warn_once("shooter " + game_object().path() + " has a weapon without a WeaponLauncher");
}

void EnemyShoot::onHit() {
    if (anim) anim->set_trigger("Hit");
}

// The kill is reported at once, while the body stays for 5 s. Each call reports a kill, so call it
// once per shooter.
void EnemyShoot::Die() {
    dead = true;
    if (anim) anim->set_trigger("Dead");
    if (shoot) engine::destroy(shoot.get());
    invoke("offthis_obj", 5.0f);
    flow::game_events::enemy_killed();
}

void EnemyShoot::offthis_obj() { game_object().set_active(false); }

BRAWL_COMPONENT(EnemyShoot)
