#include "missions/CheckPoint.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "missions/ObjectiveHandler.h"

void CheckPoint::on_collision_enter(const engine::Collision& collision) {
    if (collision.game_object && collision.game_object->compare_tag("Player")) reached();
}

void CheckPoint::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) reached();
}

// Deactivating the marker is what keeps a collider and a trigger on it from reporting twice:
// contacts are not delivered to inactive objects.
void CheckPoint::reached() {
    if (ObjectiveHandler* tracker = ObjectiveHandler::instance.get()) tracker->Progressed();
    else engine::log::warn_once("CheckPoint: no ObjectiveHandler in the scene");
    game_object().set_active(false);
}

BRAWL_COMPONENT(CheckPoint)
