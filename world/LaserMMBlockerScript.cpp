/*
 * Pivoting on its own position changes the object's orientation and leaves it in place.
 */
#include "world/LaserMMBlockerScript.h"

#include "engine/time.h"

void LaserMMBlockerScript::update() {
    transform().rotate_around(transform().position(), transform().up(), BlockerRotationSpeed * engine::time::delta());
}

BRAWL_COMPONENT(LaserMMBlockerScript)
