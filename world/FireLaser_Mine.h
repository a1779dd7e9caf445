#pragma once
// A laser mine: its first trigger puts the turret into automatic fire, every later one ends
// automatic fire and asks for a single shot.
#include "engine/object.h"
#include "engine/registry.h"
#include "kits/LaserTurret.h"

class FireLaser_Mine : public engine::Component {
public:
    engine::Ref<LaserTurret> LaserBeams;
    int count = 0;  // 0 until the first trigger, 1 afterwards

    void start() override;
    // Called by the scene (animation event or trigger binding).
    void startfirelaser();

    static void reflect(engine::TypeBuilder<FireLaser_Mine>& t) {
        t.field("LaserBeams", &FireLaser_Mine::LaserBeams)
            .field("count", &FireLaser_Mine::count)
            .op("startfirelaser", &FireLaser_Mine::startfirelaser);
    }
};
