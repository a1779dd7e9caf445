#pragma once
// Exact geometry of one collider in its own frame. Queries use it rather than Bullet's
// margin-rounded narrow phase, so a sphere 0.01 short of a box misses it.
#include <glm/glm.hpp>

#include "runtime/physics/backend/physics_world.h"

class btBvhTriangleMeshShape;

namespace engine::backend::physics {

struct Geometry {
    ShapeType type = ShapeType::Box;
    glm::vec3 half_extents{0.5f};
    float radius = 0.5f;
    float half_length = 0.0f;  // capsule: half its core segment, which runs along `axis`
    int axis = 1;
    btBvhTriangleMeshShape* mesh = nullptr;  // owned by the collider
};

// Everything but the mesh pointer, from a definition already checked.
Geometry make_geometry(const ShapeDef& def);

glm::vec3 closest_point(const Geometry& g, const glm::vec3& p);
bool overlaps_sphere(const Geometry& g, const glm::vec3& center, float radius);

struct LocalHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};
// `direction` is unit length. Only surfaces entered from outside within max_distance count.
bool raycast(const Geometry& g, const glm::vec3& origin, const glm::vec3& direction, float max_distance, LocalHit& hit);

Aabb local_bounds(const Geometry& g);
float volume(const Geometry& g);
// Principal moments for a uniform solid of this mass, about its own origin and axes.
glm::vec3 principal_inertia(const Geometry& g, float mass);

}  // namespace engine::backend::physics
