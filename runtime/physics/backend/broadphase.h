#pragma once
// Bullet's dynamic-tree broadphase, spared the work of filing again a box that did not change.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstring>

namespace engine::backend::physics {

// The same box corner, bit for bit: x, y and z (the fourth lane of a btVector3 is padding).
inline bool same_corner(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// Every active object's box is handed to the broadphase once per step (and again when a query
// follows a step), most of them unchanged. For a proxy in the dynamic tree an unchanged box
// changes nothing of the tree; the call only puts the proxy at the head of the current stage's
// list. That is all this does for such a box, so the tree, the stage lists, and with them the
// pairs and their order stay exactly as Bullet's own call leaves them.
struct Broadphase : btDbvtBroadphase {
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                 btDispatcher* dispatcher) override;
};

}  // namespace engine::backend::physics
