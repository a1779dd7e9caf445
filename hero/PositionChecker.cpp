/*
 * Logs the signs of two dot products on each update: this object towards its target and, only when
 * that is positive, the target towards this object.
 */
#include "hero/PositionChecker.h"

#include "engine/log.h"

float PositionChecker::getfacing(const engine::Transform& obj1, const engine::Transform& obj2) {
    return glm::dot(obj2.position() - obj1.position(), obj1.forward());
}

void PositionChecker::update() {
    if (!target) {
        engine::log::warn_once(*this, "target is not set");
        return;
    }
    // A target exactly sideways gives 0 and counts as not facing.
    if (getfacing(transform(), *target) > 0.0f) {
        engine::log::info("Player is facing");
        engine::log::info(getfacing(*target, transform()) > 0.0f ? "enemy is facing" : "enemy is not facing");
    } else {
        engine::log::info("player is not facing");
    }
}

BRAWL_COMPONENT(PositionChecker)
