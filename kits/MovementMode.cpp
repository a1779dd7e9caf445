/*
 * Looks the controller up on every call and keeps no copy, so callers must check for null.
 */
#include "kits/MovementMode.h"

#include "engine/log.h"
#include "kits/ThirdPersonController.h"

ThirdPersonController* MovementMode::controller() const {
    auto* c = game_object().get_component<ThirdPersonController>();
    if (!c)
        engine::log::warn_once(game_object().path() + ": a movement mode needs a ThirdPersonController on its object");
    return c;
}
