/*
 * Copies the target's pose at start, then again in each fixed update.
 */
#include "world/FollowPose.h"

#include "engine/log.h"

void FollowPose::start() {
    if (!target)
        engine::log::warn_once("FollowPose on " + game_object().path() + " has no target");
    follow();
}

void FollowPose::fixed_update() { follow(); }

void FollowPose::follow() {
    // start only warns about a missing target, so this guard keeps later updates harmless.
    if (!target) return;
    transform().set_position(target->transform().position());
    transform().set_rotation(target->transform().rotation());
}

BRAWL_COMPONENT(FollowPose)
