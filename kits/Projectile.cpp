/*
 * Flies a shot by Rigidbody velocity and turns its first effective hit into a Blow. Solid contacts
 * and trigger entries both go through strike, which looks up the hierarchy for victims, and spent_
 * keeps a shot that has struck from striking again. The static notice functions serve the opposite
 * direction, where a victim reports what touched it.
 */
#include "kits/Projectile.h"

#include "engine/log.h"
#include "engine/time.h"

void Projectile::start() {
    // Scheduled before the Rigidbody check, so a shot that cannot fly is still removed after its
    // lifetime.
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
    // The ray starts at the centre, hence the added radius; a surface already within the radius
    // needs no help. At speed 40 and a 0.02 s step the shot covers 0.8: with radius 0.1 and a wall
    // 0.5 ahead it moves 0.45, leaving the centre 0.05 away, so that the collider overlaps the
    // wall.
    if (engine::physics::raycast(transform().position(), dir, hit, step + radius) && hit.distance > radius)
        transform().set_position(transform().position() + dir * (hit.distance - radius * 0.5f));
}

// A solid impact spends the projectile whether or not what it struck takes the blow.
void Projectile::on_collision_enter(const engine::Collision& collision) {
    if (spent_) return;
    // Set before the blow goes out, so a further contact reported meanwhile is ignored.
    spent_ = true;
    if (collision.game_object) {
        // The contact as the struck one sees it: this projectile is the other side.
        engine::Collision seen;
        seen.collider = collision.this_collider;
        seen.game_object = &game_object();
        seen.rigidbody = game_object().get_component<engine::Rigidbody>();
        seen.this_collider = collision.collider;
        seen.relative_velocity = -collision.relative_velocity;
        // Normals and the relative velocity change sign because the two sides are swapped.
        for (const engine::ContactPoint& p : collision.contacts) seen.contacts.push_back({p.point, -p.normal, p.separation});
        strike(*collision.game_object,
               {.kind = Blow::Kind::Contact, .amount = static_cast<float>(damage), .source = &game_object(), .contact = &seen});
    }
    engine::destroy(&game_object());
}

void Projectile::on_trigger_enter(engine::Collider& other) {
    if (spent_) return;
    auto* own = game_object().get_component<engine::Collider>();
    if (!own) return;
    const Blow blow{.kind = Blow::Kind::Volume, .amount = static_cast<float>(damage), .source = &game_object(), .volume = own};
    // A refused blow leaves spent_ false, so the shot flies on and can still strike something
    // else.
    if (!strike(other.game_object(), blow)) return;
    spent_ = true;
    engine::destroy(&game_object());
}

bool Projectile::strike(engine::GameObject& struck, const Blow& blow) const {
    for (engine::GameObject* o = &struck; o; o = o->parent()) {
        const std::vector<Damageable*> victims = o->get_components<Damageable>();
        // The search ends at the first object with victims, even if all of them refuse; parents
        // above it are not asked.
        if (victims.empty()) continue;
        bool taken = false;
        // take_blow stands left of the ||, so every victim gets the blow even after one has taken
        // it.
        for (Damageable* victim : victims) taken = victim->take_blow(blow) || taken;
        return taken;
    }
    return false;
}

void Projectile::notice(Damageable& victim, const engine::Collision& contact) {
    // Without this the victim would be hit twice, once from here and once from the projectile's
    // own callback.
    if (contact.game_object && contact.game_object->get_component<Projectile>()) return;
    victim.take_blow({.kind = Blow::Kind::Contact, .source = contact.game_object, .contact = &contact});
}

void Projectile::notice(Damageable& victim, engine::Collider& volume) {
    if (volume.game_object().get_component<Projectile>()) return;
    victim.take_blow({.kind = Blow::Kind::Volume, .source = &volume.game_object(), .volume = &volume});
}

BRAWL_COMPONENT(Projectile)
