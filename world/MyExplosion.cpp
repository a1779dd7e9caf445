#include "world/MyExplosion.h"

#include <cmath>

#include "engine/log.h"
#include "kits/Damageable.h"

void MyExplosion::start() { invoke("Exlode", ExplosionDelay); }

engine::physics::LayerMask MyExplosion::detect_mask() const {
    engine::physics::LayerMask mask = 0;
    for (const std::string& name : DetectLayer) {
        const int layer = engine::physics::name_to_layer(name);
        if (layer < 0) {
            engine::log::warn_once(*this, "unknown layer \"" + name + "\" in DetectLayer");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

void MyExplosion::Exlode() {
    if (detonated_) return;
    detonated_ = true;
    const glm::vec3 centre = transform().position() + CenterOffset;
    std::vector<engine::Ref<engine::Collider>> found;
    // The fall-off divides by the radius: without a positive one there is no sphere to search.
    if (Radius > 0.0f && std::isfinite(Radius)) {
        for (engine::Collider* c : engine::physics::overlap_sphere(centre, Radius, detect_mask())) found.emplace_back(c);
    } else {
        engine::log::warn_once(*this, "Radius must be positive");
    }

    for (const auto& ref : found) {
        engine::Collider* hit = ref.get();  // damage may have removed an earlier hit's objects
        if (!hit) continue;
        engine::GameObject& obj = hit->game_object();
        const glm::vec3 at = obj.transform().position();
        const float d = glm::distance(at, centre);
        // Horizontal look-at: forward then points from the explosion towards the hit, up is the world's.
        transform().look_at(glm::vec3(at.x, transform().position().y, at.z));
        damage(obj);
        // Not clamped: beyond the radius (a large collider reaching in) the push pulls inwards.
        const float falloff = (Radius - d) / Radius;
        auto* own_body = obj.get_component<engine::Rigidbody>();
        if (own_body && own_body->is_kinematic() && obj.compare_tag("Trafficcarparts")) swap_car_part(obj, falloff);
        // A part just swapped is hidden: its kinematic body is out of the world and takes nothing.
        if (!obj.active_in_hierarchy()) continue;
        if (engine::Rigidbody* body = hit->attached_rigidbody()) push(*body, falloff, obj.transform().forward());
    }
    engine::destroy(&game_object());
}

void MyExplosion::damage(engine::GameObject& hit) const {
    const Blow blast{.kind = Blow::Kind::Blast, .amount = hit_points_damage, .source = &game_object()};
    for (Damageable* victim : hit.get_components<Damageable>()) victim->take_blow(blast);
}

bool MyExplosion::push(engine::Rigidbody& body, float falloff, const glm::vec3& hit_forward) const {
    const float m = falloff * pushForce;
    const glm::vec3 forward = transform().forward();
    const glm::vec3 up = transform().up();
    glm::vec3 force;
    switch (forceDirection) {
        case forceDirections::Forward: force = forward * m; break;
        case forceDirections::Up: force = up * m; break;
        case forceDirections::Forward_Up: force = forward * m + up * (m * 0.5f); break;
        default: return false;
    }
    body.add_force(force, engine::ForceMode::Force);
    body.add_relative_torque(hit_forward * torque, engine::ForceMode::Force);
    return true;
}

void MyExplosion::swap_car_part(engine::GameObject& part, float falloff) const {
    engine::GameObject* debris = engine::instantiate(part, part.transform().position(), part.transform().rotation());
    if (!debris) return;
    if (auto* body = debris->get_component<engine::Rigidbody>()) {
        body->set_kinematic(false);
        push(*body, falloff, part.transform().forward());
    }
    engine::destroy(debris, debris_lifetime);
    part.set_active(false);
}

BRAWL_COMPONENT(MyExplosion)
