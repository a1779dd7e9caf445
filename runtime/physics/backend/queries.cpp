// Sphere and ray queries: Bullet's broadphase finds the candidates, exact geometry decides.
#include <algorithm>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

// Lets a lambda receive the broadphase's candidates. Bullet's ray callback is also a box callback,
// so the same type serves aabbTest and rayTest.
template <class F>
struct Candidates : btBroadphaseRayCallback {
    explicit Candidates(F f) : visit(std::move(f)) {}
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    F visit;
};

// The colliders a broadphase object stands for: itself, or the solids of a body's shape.
template <class F>
void for_each_part(const WorldState& s, const btCollisionObject* object, F f) {
    uint32_t slot = static_cast<uint32_t>(object->getUserIndex());
    if (object->getUserIndex2() == collider_object) {
        f(slot);
        return;
    }
    for (uint32_t c : s.bodies[slot].children) f(c);
}

}  // namespace

bool PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius, LayerMask mask,
                                  std::vector<ColliderHit>& out) const {
    WorldState& s = *state_;
    // Cleared before the checks, so a refused call leaves an empty list too.
    out.clear();
    if (!finite(center) || !finite(radius) || radius < 0.0f) return false;
    s.refresh_bounds();
    auto test = [&](uint32_t slot) {
        const ColliderRecord& c = s.colliders[slot];
        if (!(mask & layer_bit(c.layer))) return;
        // The sphere keeps its radius in the collider's space, as the transform only turns and
        // shifts.
        glm::vec3 local = to_glm(s.world_transform(c).invXform(bt(center)));
        if (overlaps_sphere(c.geometry, local, radius)) out.push_back({s.collider_id(slot), c.user_id});
    };
    Candidates visit([&](const btCollisionObject* object) { for_each_part(s, object, test); });
    // The box around the sphere also catches things near its corners: with radius 1, a point at
    // (0.9, 0.9, 0.9) is inside the box but 1.56 away. The exact test drops those.
    s.broadphase.aabbTest(bt(center - glm::vec3(radius)), bt(center + glm::vec3(radius)), visit);
    // The broadphase reports in no useful order, so results are sorted by age.
    std::sort(out.begin(), out.end(), [&](const ColliderHit& a, const ColliderHit& b) {
        return s.colliders.find(a.collider)->serial < s.colliders.find(b.collider)->serial;
    });
    return true;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, LayerMask mask,
                           RayHit& hit) const {
    WorldState& s = *state_;
    float length = glm::length(direction);
    // Written as negations so that NaN fails as well. An infinite max_distance passes and is cut
    // to max_ray_length below.
    if (!finite(origin) || !finite(length) || !(length > 0.0f) || !(max_distance >= 0.0f)) return false;
    s.refresh_bounds();
    glm::vec3 d = direction / length;
    float reach = std::min(max_distance, max_ray_length);
    btVector3 from = bt(origin), to = bt(origin + d * reach);

    bool found = false;
    uint64_t found_serial = 0;
    float best = reach;
    auto test = [&](uint32_t slot) {
        const ColliderRecord& c = s.colliders[slot];
        if (c.trigger || !(mask & layer_bit(c.layer))) return;
        btTransform t = s.world_transform(c);
        glm::vec3 local_origin = to_glm(t.invXform(from));
        // For a rotation the transpose is the inverse. A direction takes no translation and stays
        // of length 1, so local distances equal world ones.
        glm::vec3 local_direction = to_glm(t.getBasis().transpose() * bt(d));
        LocalHit h;
        // The best distance so far is the limit for the next test, so a farther collider cannot
        // replace a nearer one. The caller's hit is written only when something is found.
        if (!physics::raycast(c.geometry, local_origin, local_direction, best, h)) return;
        if (found && h.distance == best && c.serial > found_serial) return;  // ties go to the older
        found = true;
        found_serial = c.serial;
        best = h.distance;
        hit = {s.collider_id(slot), c.user_id, origin + d * h.distance, to_glm(t.getBasis() * bt(h.normal)),
               h.distance};
    };
    Candidates visit([&](const btCollisionObject* object) { for_each_part(s, object, test); });
    // rayTest reads these fields from the callback, so they must be set first. Straight down, (0,
    // -1, 0), gives a large value for X and Z, -1 for Y, and a sign set only for Y.
    for (int i = 0; i < 3; ++i) {
        visit.m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
        visit.m_signs[i] = visit.m_rayDirectionInverse[i] < 0.0f;
    }
    // Counted along the unit direction, so it is the ray's length in world units.
    visit.m_lambda_max = reach;
    s.broadphase.rayTest(from, to, visit);
    return found;
}

}  // namespace engine::backend::physics
