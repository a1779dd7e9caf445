/*
 * Subtracts laser damage from the health, stopping at zero.
 */
#include "kits/LaserHealth.h"

#include <algorithm>
#include <cmath>

void LaserHealth::take_laser_damage(float amount) {
    // Written as a negation so that NaN is rejected too.
    if (!(amount > 0.0f) || !std::isfinite(amount)) return;
    health = std::max(0.0f, health - amount);
}

BRAWL_COMPONENT(LaserHealth)
