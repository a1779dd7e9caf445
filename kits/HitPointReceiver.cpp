/*
 * Subtracts damage from the hit points, stopping at zero.
 */
#include "kits/HitPointReceiver.h"

#include <algorithm>

void HitPointReceiver::take_damage(int amount) {
    if (amount <= 0) return;
    hit_points = std::max(0, hit_points - amount);
}

BRAWL_COMPONENT(HitPointReceiver)
