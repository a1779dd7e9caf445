#include "runtime/physics/backend/trigger_overlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/world_state.h"

namespace engine::backend::physics {
namespace {

// A gap wide enough that rounding in the search along a capsule cannot close it.
constexpr float clearly_apart = 1.0e-3f;

// Spheres first, boxes last: each pair is worked out from the simpler shape's side.
int rank(ShapeType t) { return t == ShapeType::Sphere ? 0 : t == ShapeType::Capsule ? 1 : 2; }

float distance_to(const Geometry& g, const glm::vec3& p) { return glm::length(p - closest_point(g, p)); }

// The nearest the segment p0-p1 comes to the convex shape g. The distance from a point moving
// along a line to a convex set is convex in the line's parameter, so a golden-section search
// finds its minimum; it stops early once the shapes are known to meet.
float segment_distance(const Geometry& g, const glm::vec3& p0, const glm::vec3& p1, float meets_below) {
    auto at = [&](float t) { return distance_to(g, p0 + (p1 - p0) * t); };
    constexpr float ratio = 0.6180340f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < 40 && std::min(f1, f2) > meets_below; ++i) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - ratio * (hi - lo), f1 = at(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + ratio * (hi - lo), f2 = at(x2);
        }
    }
    return std::min({f1, f2, at(0.0f), at(1.0f)});
}

// Separating axes of two boxes (Ericson, Real-Time Collision Detection 4.4.1), each measured in
// metres: the first gap found along one of the fifteen axes, or while the boxes meet, the widest
// of them (at most 0).
float box_box(const glm::vec3& a, const glm::vec3& b, const btMatrix3x3& r, const btVector3& t) {
    float rot[3][3], abs_rot[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[i][j] = r[i][j], abs_rot[i][j] = std::abs(rot[i][j]) + 1.0e-6f;
    float gap = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float rb = b[0] * abs_rot[i][0] + b[1] * abs_rot[i][1] + b[2] * abs_rot[i][2];
        gap = std::max(gap, std::abs(t[i]) - a[i] - rb);
        if (gap > 0.0f) return gap;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * abs_rot[0][j] + a[1] * abs_rot[1][j] + a[2] * abs_rot[2][j];
        float along = t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j];
        gap = std::max(gap, std::abs(along) - ra - b[j]);
        if (gap > 0.0f) return gap;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            float sine2 = 1.0f - rot[i][j] * rot[i][j];
            if (sine2 < 1.0e-10f) continue;  // parallel edges: the face axes above decide
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * abs_rot[i2][j] + a[i2] * abs_rot[i1][j];
            float rb = b[j1] * abs_rot[i][j2] + b[j2] * abs_rot[i][j1];
            float along = std::abs(t[i2] * rot[i1][j] - t[i1] * rot[i2][j]);
            gap = std::max(gap, (along - ra - rb) / std::sqrt(sine2));
            if (gap > 0.0f) return gap;
        }
    }
    return gap;
}

// The exact shape of one of our colliders, when this algorithm can test it.
const Geometry* geometry_of(const btCollisionShape* shape) {
    auto* state = static_cast<const WorldState*>(shape->getUserPointer());
    if (state == nullptr) return nullptr;
    const Geometry& g = state->colliders[static_cast<uint32_t>(shape->getUserIndex())].geometry;
    bool handled = g.type == ShapeType::Box || g.type == ShapeType::Sphere || g.type == ShapeType::Capsule;
    return handled ? &g : nullptr;
}

class TriggerOverlap : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b),
          manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~TriggerOverlap() override { m_dispatcher->releaseManifold(manifold_); }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();
        const btTransform &pose_a = a->getWorldTransform(), &pose_b = b->getWorldTransform();
        float gap = separation(*geometry_of(a->getCollisionShape()), pose_a, *geometry_of(b->getCollisionShape()), pose_b);
        if (gap > 0.0f) return;
        // Only the point's presence matters; it sits between the two shapes' origins, and is
        // kept clearly inside so recomputing it from the bodies' poses cannot round it out.
        btVector3 between = (pose_a.getOrigin() + pose_b.getOrigin()) * 0.5f;
        out->addContactPoint(btVector3(0, 1, 0), between, std::min(gap, -1.0e-3f));
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

private:
    btPersistentManifold* manifold_;
};

}  // namespace

float separation(const Geometry& a, const btTransform& pose_a, const Geometry& b, const btTransform& pose_b) {
    if (rank(a.type) > rank(b.type)) return separation(b, pose_b, a, pose_a);
    const btTransform a_in_b = pose_b.inverseTimes(pose_a);
    switch (a.type) {
        case ShapeType::Sphere:
            return distance_to(b, to_glm(a_in_b.getOrigin())) - a.radius;
        case ShapeType::Capsule: {
            // The box round the capsule, clearly apart from a box, spares the search along it.
            if (b.type == ShapeType::Box) {
                glm::vec3 around(a.radius);
                around[a.axis] += a.half_length;
                const float clear = box_box(b.half_extents, around, a_in_b.getBasis(), a_in_b.getOrigin());
                if (clear > clearly_apart) return clear;
            }
            btVector3 half(0, 0, 0);
            half[a.axis] = a.half_length;
            glm::vec3 p0 = to_glm(a_in_b(-half)), p1 = to_glm(a_in_b(half));
            return segment_distance(b, p0, p1, a.radius) - a.radius;
        }
        default:
            return box_box(b.half_extents, a.half_extents, a_in_b.getBasis(), a_in_b.getOrigin());
    }
}

btCollisionAlgorithm* Dispatcher::findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                btPersistentManifold* shared, ebtDispatcherQueryType type) {
    bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
    if (type == BT_CONTACT_POINT_ALGORITHMS && trigger && geometry_of(a->getCollisionShape()) &&
        geometry_of(b->getCollisionShape())) {
        btCollisionAlgorithmConstructionInfo info(this, 0);
        info.m_manifold = shared;
        return new (allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(info, a, b);
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

}  // namespace engine::backend::physics
