/*
 * Each operation starts a motion by enabling a component, the door's animator or this object's
 * path follower, and warns when it is missing.
 */
#include "missions/DoorOpenPrisoner.h"

#include "engine/log.h"
#include "kits/PathFollower.h"

void DoorOpenPrisoner::DoorOpen() {
    if (door) door->set_enabled(true);
    else engine::log::warn_once(*this, "no door set");
}

void DoorOpenPrisoner::SPlineMoveOn() {
    if (auto* path = game_object().get_component<PathFollower>()) path->set_enabled(true);
    else engine::log::warn_once(*this, "no PathFollower on its object");
}

BRAWL_COMPONENT(DoorOpenPrisoner)
