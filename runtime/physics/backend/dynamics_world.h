#pragma once
// Bullet's dynamics world with a cheaper pass over the bounds of the active objects.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::backend::physics {

// Bullet works out the box of every active object before each step (and again when a query
// follows a step), though most of them, triggers and resting kinematic bodies above all, have not
// moved. This pass visits the same objects in the same order and hands the broadphase the same
// boxes, but works a box out again only when what it is made from changed: the object's pose
// (and its interpolated pose where Bullet unites the two), its shape, its kind. A compound's box
// also follows its children, which move within it, so compounds are always worked out; no other
// shape changes once made (a collider given a new size gets a new shape).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

private:
    struct Bounds {
        const btCollisionObject* object = nullptr;
        const btBroadphaseProxy* proxy = nullptr;
        const btCollisionShape* shape = nullptr;
        int flags = 0;
        btScalar threshold = 0;
        btTransform pose, interpolated;
        btVector3 min, max;  // as handed to the broadphase
    };
    bool unchanged(const Bounds& b, const btCollisionObject& o) const;
    void remember(Bounds& b, const btCollisionObject& o) const;
    std::vector<Bounds> bounds_;  // by place in the world's object array
};

}  // namespace engine::backend::physics
