// Queries on the physics world and its layers.
#include <cmath>

#include "engine/log.h"
#include "runtime/content/content.h"
#include "runtime/physics/physics_system.h"

namespace bp = engine::backend::physics;

namespace engine {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

namespace physics {

// Gives the first layer with that name, or -1. Unnamed layers are skipped, so an empty name gives
// -1 and not the first unnamed slot.
int name_to_layer(std::string_view name) {
    const auto& layers = services().content.layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].empty() && layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string layer_to_name(int layer) {
    // The range is that of the bits in a mask, and the test must come before the index below.
    if (layer < 0 || layer > 31) return "";
    return services().content.layers()[static_cast<size_t>(layer)];
}

LayerMask layer_mask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (auto n : names) {
        const int l = name_to_layer(n);
        // An unknown name adds no bit, so a list of only unknown names gives 0. Names on layers 3
        // and 5 give 8 + 32 = 40.
        if (l < 0) log::warn_once("unknown physics layer '" + std::string(n) + "'");
        else mask |= 1u << l;
    }
    return mask;
}

void ignore_layer_collision(int a, int b, bool ignore) { PhysicsSystem::get().world.set_layers_collide(a, b, !ignore); }
bool layers_collide(int a, int b) { return PhysicsSystem::get().world.layers_collide(a, b); }
glm::vec3 gravity() { return PhysicsSystem::get().world.gravity(); }
void set_gravity(const glm::vec3& g) { PhysicsSystem::get().world.set_gravity(g); }

std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, LayerMask mask) {
    std::vector<Collider*> out;
    if (!finite(center) || !std::isfinite(radius)) return out;
    std::vector<bp::ColliderHit> hits;
    PhysicsSystem::get().world.overlap_sphere(center, radius, mask, hits);
    // Hits whose user id leads to no Collider are left out; the rest keep the world's order.
    for (auto& h : hits)
        if (auto* c = object_of_user_id<Collider>(h.user_id)) out.push_back(c);
    return out;
}

bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float max_distance, LayerMask mask) {
    // An infinite max_distance passes; only NaN is refused. The caller's hit is written on success
    // alone, so it must not be read after false.
    if (!finite(origin) || !finite(direction) || std::isnan(max_distance)) return false;
    bp::RayHit h;
    if (!PhysicsSystem::get().world.raycast(origin, direction, max_distance, mask, h)) return false;
    auto* c = object_of_user_id<Collider>(h.user_id);
    if (!c) return false;
    hit = {c, h.point, h.normal, h.distance};
    return true;
}

}  // namespace physics
}  // namespace engine
