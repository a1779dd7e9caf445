/*
 * Turns contact and blast blows into whole hit points and refuses the other kinds.
 */
#include "kits/HitPointReceiver.h"

#include <algorithm>
#include <climits>
#include <cmath>

void HitPointReceiver::take_damage(int amount) {
    if (amount <= 0) return;
    hit_points = std::max(0, hit_points - amount);
}

bool HitPointReceiver::take_blow(const Blow& blow) {
    if (blow.kind != Blow::Kind::Contact && blow.kind != Blow::Kind::Blast) return false;
    const double amount = blow.amount;  // an int's whole range, which a float does not hold exactly
    if (!std::isfinite(amount)) return false;
    // Clamped before the cast, which is undefined beyond int's range; fractions drop, so 9.9 takes
    // 9 and 0.5 nothing.
    take_damage(amount >= INT_MAX ? INT_MAX : static_cast<int>(amount));
    return true;
}

BRAWL_COMPONENT(HitPointReceiver)
