/*
 * movingUp selects the direction, and world x decides when it flips.
 */
#include "world/LaserBeamBlockerScript.h"

#include "engine/time.h"

void LaserBeamBlockerScript::update() {
    const float x = transform().position().x;
    const float step = BlockerMoveSpeed * engine::time::delta();
    if (movingUp) {
        // Tested before the move, so a step can overshoot: with unrotated axes, speed 10 and a
        // 0.02 s frame, x = -3.9 goes to -4.1.
        if (x > -turn_x) transform().translate(moveUpDirection * step, engine::Space::Self);
        else movingUp = false;
    } else {
        if (x < turn_x) transform().translate(moveDownDirection * step, engine::Space::Self);
        else movingUp = true;
    }
}

BRAWL_COMPONENT(LaserBeamBlockerScript)
