/*
 * Notifies the rescue controller on the tagged object when the player enters the zone.
 */
#include "missions/DestinationPicker.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "missions/RescueController.h"

void DestinationPicker::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    engine::GameObject* controller = engine::find_with_tag("GameController");
    if (auto* rescue = controller ? controller->get_component<RescueController>() : nullptr) rescue->updatecontroles();
    else engine::log::warn_once("DestinationPicker: no RescueController on the object tagged GameController");
    // Runs even when no controller was found, so the first player contact uses the zone up.
    game_object().set_active(false);
}

BRAWL_COMPONENT(DestinationPicker)
