/*
 * Places this object at the carrier's transformed offset and copies its rotation, on enabling and
 * again in each late update.
 */
#include "missions/FollowCarrier.h"

#include "engine/log.h"
#include "engine/transform.h"

void FollowCarrier::follow() {
    if (!carrier) {
        engine::log::warn_once(*this, "carrier is not set");
        return;
    }
    const engine::Transform& holder = carrier->transform();
    transform().set_position(holder.transform_point(offset));
    transform().set_rotation(holder.rotation());
}

BRAWL_COMPONENT(FollowCarrier)
