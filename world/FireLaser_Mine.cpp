/*
 * count records whether automatic fire has been started; a trigger without a turret leaves it
 * unchanged.
 */
#include "world/FireLaser_Mine.h"

#include "engine/log.h"

// Discards a count set through the reflected field.
void FireLaser_Mine::start() { count = 0; }

void FireLaser_Mine::startfirelaser() {
    if (!LaserBeams) {
        engine::log::warn_once(*this, "LaserBeams is not set");
        return;
    }
    if (count == 0) {
        LaserBeams->set_automatic_fire(true);
        count = 1;
        return;
    }
    LaserBeams->set_automatic_fire(false);
    LaserBeams->fire_once();
}

BRAWL_COMPONENT(FireLaser_Mine)
