/*
 * start fixes the orbit centre and update circles it about world y, ignoring later moves of the
 * target.
 */
#include "world/MovementCamera.h"

#include "engine/log.h"
#include "engine/time.h"

void MovementCamera::start() {
    if (!target) {
        engine::log::warn_once(*this, "no target to orbit");
        return;
    }
    point = target->transform().position();
    has_centre_ = true;
}

void MovementCamera::update() {
    // Without a target the object stays still instead of circling the default point.
    if (!has_centre_) return;
    transform().rotate_around(point, {0, 1, 0}, engine::time::delta() * degrees_per_second * speedMove);
}

BRAWL_COMPONENT(MovementCamera)
