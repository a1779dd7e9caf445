/*
 * Climbs from the touched collider to its third ancestor; if that is a "TrafficCar" and kick_mode
 * is on, the explosion controller gets it and its hiding is scheduled. tempcar carries the car
 * over to the delayed offtempcar.
 */
#include "world/Kickcollidercontrols.h"

#include "engine/log.h"
#include "hero/HeroController.h"
#include "world/Explosion_G_Controllers.h"

namespace {
// The car's root is three levels above its collider volumes; null when there are fewer.
engine::GameObject* third_ancestor(engine::GameObject& o) {
    engine::GameObject* a = o.parent();
    // One step was taken above, so two more reach the third ancestor; the loop stops early at a
    // root.
    for (int i = 0; i < 2 && a; ++i) a = a->parent();
    return a;
}
}  // namespace

void Kickcollidercontrols::on_trigger_enter(engine::Collider& other) {
    engine::GameObject* car = third_ancestor(other.game_object());
    if (!car || !car->compare_tag("TrafficCar") || !HeroController::kick_mode) return;
    engine::GameObject* controller = engine::find_with_tag("GameController");
    auto* effects = controller ? controller->get_component<Explosion_G_Controllers>() : nullptr;
    if (!effects) {
        engine::log::warn_once("Kickcollidercontrols: no \"GameController\" object with Explosion_G_Controllers");
        return;
    }
    // The forward axis of this object, not of the hero's root, gives the direction of the kick.
    effects->onExplosionCar(&game_object(), car);
    tempcar = car;
    invoke("offtempcar", hide_delay);
}

void Kickcollidercontrols::offtempcar() {
    if (tempcar) tempcar->set_active(false);
}

BRAWL_COMPONENT(Kickcollidercontrols)
