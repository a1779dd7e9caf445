/*
 * Passes a collision with a "Player" object to the Explosion_G_Controllers on the "GameController"
 * object, then schedules the hiding. Without that controller the prop neither explodes nor
 * disappears.
 */
#include "world/GenomeCollisionDetector.h"

#include "engine/log.h"
#include "world/Explosion_G_Controllers.h"

void GenomeCollisionDetector::on_collision_enter(const engine::Collision& collision) {
    if (!collision.game_object || !collision.game_object->compare_tag("Player")) return;
    engine::GameObject* controller = engine::find_with_tag("GameController");
    auto* effects = controller ? controller->get_component<Explosion_G_Controllers>() : nullptr;
    if (!effects) {
        engine::log::warn_once("GenomeCollisionDetector: no \"GameController\" object with Explosion_G_Controllers");
        return;
    }
    effects->onExplosiongenome(&game_object());
    // The string matches the op name registered in reflect, so the two have to be renamed
    // together.
    invoke("offthis_obj", hide_delay);
}

void GenomeCollisionDetector::offthis_obj() { game_object().set_active(false); }

BRAWL_COMPONENT(GenomeCollisionDetector)
