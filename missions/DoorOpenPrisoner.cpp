#include "missions/DoorOpenPrisoner.h"

#include "engine/log.h"
#include "kits/PathFollower.h"

void DoorOpenPrisoner::DoorOpen() {
    if (door) door->set_enabled(true);
    else engine::log::warning_once("DoorOpenPrisoner.door." + game_object().path(), "DoorOpenPrisoner on " + game_object().path() + ": no door set");
}

void DoorOpenPrisoner::SPlineMoveOn() {
    if (auto* path = game_object().get_component<PathFollower>()) path->set_enabled(true);
    else engine::log::warning_once("DoorOpenPrisoner.path." + game_object().path(), "DoorOpenPrisoner on " + game_object().path() + ": no PathFollower on its object");
}

BRAWL_COMPONENT(DoorOpenPrisoner)
