#pragma once
// The weapon kit's launcher: on request it shoots one projectile, a copy of its template made
// at the muzzle and flying along the muzzle's forward axis, as often as its fire rate and its
// magazine allow. An emptied magazine reloads by itself; requests meanwhile are dropped.
#include <limits>
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class WeaponLauncher : public engine::Component {
public:
    engine::Template projectile;  // e.g. "bullet_normal": its copies are "bullet_normal(Clone)"
    engine::ObjectRef muzzle;     // where shots leave; the launcher's own object when unset
    float fire_rate = 0.3f;       // game seconds between shots
    int magazine_size = 10;       // shots per magazine, at least 1
    float reload_time = 1.5f;     // game seconds to refill an emptied magazine
    std::shared_ptr<engine::AudioClip> shot_sound;    // on the launcher's AudioSource, if any
    std::shared_ptr<engine::AudioClip> reload_sound;

    void awake() override;
    // Shoots now if it can; true when a projectile left.
    bool shoot();
    bool reloading() const;
    int ammo() const;
    int shots_fired() const { return shots_; }

    static void reflect(engine::TypeBuilder<WeaponLauncher>& t) {
        t.field("projectile", &WeaponLauncher::projectile)
            .field("muzzle", &WeaponLauncher::muzzle)
            .field("fire_rate", &WeaponLauncher::fire_rate)
            .field("magazine_size", &WeaponLauncher::magazine_size)
            .field("reload_time", &WeaponLauncher::reload_time)
            .field("shot_sound", &WeaponLauncher::shot_sound)
            .field("reload_sound", &WeaponLauncher::reload_sound)
            .op("shoot", &WeaponLauncher::shoot);
    }

private:
    void play(const std::shared_ptr<engine::AudioClip>& clip);
    int ammo_ = 0;
    double last_shot_ = -std::numeric_limits<double>::infinity();
    double reloaded_at_ = -std::numeric_limits<double>::infinity();
    int shots_ = 0;
};
