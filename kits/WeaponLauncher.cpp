/*
 * Turns shoot requests into projectiles, gated by two stored game times: the last shot and the end
 * of the reload. No timer runs; a reload is over once the clock reaches the stored time.
 */
#include "kits/WeaponLauncher.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"

void WeaponLauncher::awake() { ammo_ = std::max(1, magazine_size); }

bool WeaponLauncher::reloading() const { return engine::time::game_time() < reloaded_at_; }

// ammo_ is refilled as the reload begins, so the raw counter is hidden until the reload ends.
int WeaponLauncher::ammo() const { return reloading() ? 0 : ammo_; }

bool WeaponLauncher::shoot() {
    const double now = engine::time::game_time();
    if (reloading() || now - last_shot_ < fire_rate) return false;
    if (!projectile.valid()) {
        engine::log::warn_once("weapon launcher on " + game_object().path() + " has no projectile template");
        return false;
    }
    const engine::Transform& from = muzzle ? muzzle->transform() : transform();
    // A failed copy returns before any state changes, so it costs neither a round nor the
    // fire-rate wait.
    if (!engine::instantiate(projectile, from.position(), from.rotation())) return false;
    last_shot_ = now;
    ++shots_;
    play(shot_sound);
    if (--ammo_ <= 0) {
        ammo_ = std::max(1, magazine_size);  // counted as full once the reload time has passed
        reloaded_at_ = now + reload_time;
        play(reload_sound);
    }
    return true;
}

void WeaponLauncher::play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(clip);
}

BRAWL_COMPONENT(WeaponLauncher)
