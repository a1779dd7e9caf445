#include "opponents/DroppedStreetEnemy.h"

#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "opponents/FightingPed.h"

namespace {
constexpr float feet_probe = 0.3f;  // how far below its feet the ground may lie for it to stand
}  // namespace

bool DroppedStreetEnemy::on_ground() const {
    auto* body = game_object().get_component<engine::Rigidbody>();
    if (body && body->velocity().y < -0.1f) return false;
    // Whatever stands on the enemy layers (the enemy itself included) is not ground.
    static const engine::physics::LayerMask ground =
        engine::physics::default_raycast_layers & ~engine::physics::layer_mask({"Enemy", "Player"});
    engine::RaycastHit hit;
    const glm::vec3 up = transform().position() + glm::vec3(0, feet_probe, 0);
    return engine::physics::raycast(up, {0, -1, 0}, hit, 2 * feet_probe, ground);
}

void DroppedStreetEnemy::fixed_update() {
    if (landed || !on_ground()) return;
    landed = true;
    if (auto* body = game_object().get_component<engine::Rigidbody>()) {
        body->set_velocity(glm::vec3(0.0f));
        body->set_kinematic(true);
    }
    if (auto* agent = game_object().get_component<engine::NavMeshAgent>()) agent->set_enabled(true);
}

void DroppedStreetEnemy::update() {
    if (!landed) return;
    auto* ped = game_object().get_component<FightingPed>();
    if (!ped) {
        engine::log::warn_once("DroppedStreetEnemy on " + game_object().path() + " has no FightingPed");
        set_enabled(false);
        return;
    }
    engine::GameObject* hero = engine::find_with_tag("Player");
    if (!hero) return;
    engine::Transform* part = heroPart.empty() ? nullptr : hero->transform().find(heroPart);
    ped->Target = part ? part : &hero->transform();
    ped->set_enabled(true);
    set_enabled(false);  // the hero stays its target for its life
}

BRAWL_COMPONENT(DroppedStreetEnemy)
