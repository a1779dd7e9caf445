/*
 * A player touch switches the hero's hammer on, makes the pick-up invisible and untouchable, and
 * starts a task that switches the hammer off again. The pick-up object itself stays active,
 * because the task runs on it and would end if it were hidden.
 */
#include "missions/Key_Partical.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "flow/GameManager.h"

namespace {

// Null, after a warning, without a manager or hammer; both callers then skip their step.
engine::GameObject* hammer() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->Player_Hammer) {
        engine::log::warn_once("Key_Partical: no GameManager with a Player_Hammer in the scene");
        return nullptr;
    }
    return gm->Player_Hammer.get();
}

}  // namespace

// A fixed step per rendered frame, so the spin rate follows the frame rate.
void Key_Partical::update() { transform().rotate({0.0f, 10.0f, 0.0f}, engine::Space::Self); }

void Key_Partical::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) take();
}

void Key_Partical::take() {
    if (engine::GameObject* h = hammer()) h->set_active(true);
    auto& self = game_object();
    // Only the first capsule trigger is disabled, which ends further pick-ups through it.
    for (auto* c : self.get_components<engine::Collider>())
        if (c->shape == engine::ColliderShape::Capsule && c->is_trigger()) {
            c->set_enabled(false);
            break;
        }
    if (auto* r = self.get_component<engine::MeshRenderer>()) r->set_enabled(false);
    if (engine::Transform* first = transform().child(0)) first->game_object().set_active(false);
    engine::start_task(*this, put_hammer_away());
}

engine::Task Key_Partical::put_hammer_away() {
    co_await engine::wait_seconds(30.0);
    // Looked up again, since the manager or hammer may be gone after the wait.
    if (engine::GameObject* h = hammer()) h->set_active(false);
}

BRAWL_COMPONENT(Key_Partical)
