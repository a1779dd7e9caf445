/*
 * Acts once, at start; without a target it only warns and leaves the hierarchy as it was.
 */
#include "world/DetachToSceneRoot.h"

#include "engine/log.h"

void DetachToSceneRoot::start() {
    if (!target) {
        engine::log::warn_once("DetachToSceneRoot on " + game_object().path() + " has no target");
        return;
    }
    target->transform().set_parent(nullptr, true);
}

BRAWL_COMPONENT(DetachToSceneRoot)
