/*
 * Takes beam blows off the health and refuses other kinds.
 */
#include "kits/LaserHealth.h"

#include <algorithm>
#include <cmath>

void LaserHealth::take_laser_damage(float amount) {
    if (!(amount > 0.0f) || !std::isfinite(amount)) return;
    health = std::max(0.0f, health - amount);
}

bool LaserHealth::take_blow(const Blow& blow) {
    if (blow.kind != Blow::Kind::Beam) return false;
    // A zero, negative or non-finite amount takes nothing, yet the beam counts as taken.
    take_laser_damage(blow.amount);
    return true;
}

BRAWL_COMPONENT(LaserHealth)
