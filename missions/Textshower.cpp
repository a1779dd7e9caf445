/*
 * When the object tagged Player touches this one, finds the ObjectiveHandler through the
 * GameController tag and hands it the text, looking it up afresh at each touch instead of keeping
 * a reference.
 */
#include "missions/Textshower.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "missions/ObjectiveHandler.h"

void Textshower::on_collision_enter(const engine::Collision& collision) {
    if (!collision.game_object || !collision.game_object->compare_tag("Player")) return;
    engine::GameObject* controller = engine::find_with_tag("GameController");
    if (auto* tracker = controller ? controller->get_component<ObjectiveHandler>() : nullptr) tracker->settextontext(Text);
    else engine::log::warn_once("Textshower: no ObjectiveHandler on the object tagged GameController");
}

BRAWL_COMPONENT(Textshower)
