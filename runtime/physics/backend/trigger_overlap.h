#pragma once
// Trigger pairs only ask whether two shapes overlap, so they skip Bullet's contact generation
// (box-box clipping, GJK with EPA for penetration depth), which costs many times more than the
// answer. The dispatcher hands every trigger pair of boxes, spheres and capsules, also inside
// compounds, to an algorithm that writes one point into the pair's manifold while the exact
// shapes overlap and none otherwise; meshes and planes keep Bullet's own algorithms.
#include <btBulletCollisionCommon.h>

#include "runtime/physics/backend/shape_geometry.h"

namespace engine::backend::physics {

// For boxes, spheres and capsules: at most 0 while the two share a point, the lower the deeper
// they overlap; above 0 once they are found apart (the first gap found, not the widest).
float separation(const Geometry& a, const btTransform& pose_a, const Geometry& b, const btTransform& pose_b);

class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

}  // namespace engine::backend::physics
