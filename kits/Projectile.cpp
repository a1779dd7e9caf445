#include "kits/Projectile.h"

#include "engine/log.h"
#include "engine/time.h"
#include "kits/HitPointReceiver.h"

void Projectile::start() {
    engine::destroy(&game_object(), lifetime);
    auto* body = game_object().get_component<engine::Rigidbody>();
    if (!body) {
        engine::log::warn_once("projectile " + game_object().name() + " has no Rigidbody to fly with");
        return;
    }
    body->set_use_gravity(false);
    body->set_velocity(transform().forward() * speed);
}

// A fast shot covers more than a thin target's width in one step: when something solid lies
// within this step's flight, the shot is brought up against it so that the step makes the contact.
void Projectile::fixed_update() {
    if (spent_) return;
    auto* body = game_object().get_component<engine::Rigidbody>();
    if (!body) return;
    const glm::vec3 v = body->velocity();
    const float step = glm::length(v) * engine::time::fixed_delta();
    if (step <= 0.0f) return;
    const glm::vec3 dir = v / glm::length(v);
    engine::RaycastHit hit;
    auto* own = game_object().get_component<engine::Collider>();
    const float radius = own ? own->bounds().extents.x : 0.0f;
    if (engine::physics::raycast(transform().position(), dir, hit, step + radius) && hit.distance > radius)
        transform().set_position(transform().position() + dir * (hit.distance - radius * 0.5f));
}

void Projectile::on_collision_enter(const engine::Collision& collision) {
    if (spent_) return;
    spent_ = true;
    if (collision.game_object)
        if (auto* target = collision.game_object->get_component_in_parent<HitPointReceiver>())
            target->take_blow({.kind = Blow::Kind::Contact, .amount = static_cast<float>(damage), .source = &game_object(),
                               .contact = &collision});
    engine::destroy(&game_object());
}

BRAWL_COMPONENT(Projectile)
