#pragma once
// The laser kit's turret: fires a beam along its forward axis, either on its own whenever it
// has recharged (automatic fire) or once on request. A request made while it recharges is
// dropped, not queued. The beam hurts only what carries the kit's LaserHealth.
#include <limits>
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class LaserTurret : public engine::Component {
public:
    bool automatic_fire = false;
    float recharge_time = 1.0f;   // game seconds between shots
    float range = 50.0f;          // world units
    float damage = 10.0f;         // taken off a LaserHealth per hit
    float beam_time = 0.1f;       // how long `beam` shows after a shot
    engine::ObjectRef beam;       // the visible beam, shown briefly with each shot; may be unset
    std::shared_ptr<engine::AudioClip> shot_sound;  // played on the turret's AudioSource, if any

    void set_automatic_fire(bool on) { automatic_fire = on; }
    // Fires now if recharged; true when a shot left.
    bool fire_once();
    bool recharged() const;
    int shots_fired() const { return shots_; }

    void update() override;
    void hide_beam();

    static void reflect(engine::TypeBuilder<LaserTurret>& t) {
        t.field("automatic_fire", &LaserTurret::automatic_fire)
            .field("recharge_time", &LaserTurret::recharge_time)
            .field("range", &LaserTurret::range)
            .field("damage", &LaserTurret::damage)
            .field("beam_time", &LaserTurret::beam_time)
            .field("beam", &LaserTurret::beam)
            .field("shot_sound", &LaserTurret::shot_sound)
            .op("fire_once", &LaserTurret::fire_once)
            .op("hide_beam", &LaserTurret::hide_beam);
    }

private:
    double last_shot_ = -std::numeric_limits<double>::infinity();
    int shots_ = 0;
};
