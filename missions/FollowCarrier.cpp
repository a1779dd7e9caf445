#include "missions/FollowCarrier.h"

#include "engine/log.h"
#include "engine/transform.h"

void FollowCarrier::follow() {
    if (!carrier) {
        engine::log::warning_once("FollowCarrier." + game_object().path(), "FollowCarrier on " + game_object().path() + ": carrier is not set");
        return;
    }
    const engine::Transform& holder = carrier->transform();
    transform().set_position(holder.transform_point(offset));
    transform().set_rotation(holder.rotation());
}

BRAWL_COMPONENT(FollowCarrier)
