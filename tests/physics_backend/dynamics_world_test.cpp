// The world's cheaper pass over the bounds leaves every box, pair and pose as Bullet's own does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/physics/backend/broadphase.h"
#include "runtime/physics/backend/dynamics_world.h"

namespace engine::backend::physics::test {
namespace {

// One Bullet world and what it holds: falling boxes and balls on a floor, a kinematic paddle, an
// awake trigger, and a kinematic gate of two boxes whose second box moves within it.
template <class World, class Phase>
struct Scene {
    // Declaration order matters here. The dispatcher and the world take addresses of members above
    // them, and members are destroyed in reverse, so the objects go before the shapes they point
    // to, and both go before the world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Phase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* paddle = nullptr;
    btCompoundShape* pair_of_boxes = nullptr;

    // A mass of 0 gives a static body with zero inertia. There is no motion state, so the
    // transform is set directly, and before the body is added, because adding it files its box in
    // the broadphase from that transform.
    btRigidBody* body(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        btRigidBody* raw = b.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(b));
        return raw;
    }
    // The shape is owned by the list for the whole life of the scene, and the raw pointer returned
    // keeps its real type for calls such as addChildShape.
    template <class S, class... A>
    S* shape(A&&... args) {
        shapes.push_back(std::make_unique<S>(std::forward<A>(args)...));
        return static_cast<S*>(shapes.back().get());
    }

    Scene() {
        // With forcing off, Bullet's pass refreshes the boxes of active objects and skips sleeping
        // ones, which is the behaviour being compared.
        world.setForceUpdateAllAabbs(false);
        body(shape<btBoxShape>(btVector3(30, 1, 30)), 0, {0, -1, 0});
        for (int i = 0; i < 12; ++i) {
            // Indices 0, 3, 6 and 9 become balls and the other eight boxes. Masses cycle from 1 to
            // 4 and starting heights climb from 1 to 8.7, so landings are spread over many steps.
            btCollisionShape* s = i % 3 == 0 ? static_cast<btCollisionShape*>(shape<btSphereShape>(0.4f))
                                             : shape<btBoxShape>(btVector3(0.5f, 0.3f, 0.4f));
            body(s, 1.0f + static_cast<float>(i % 4), {static_cast<float>(i % 4) * 1.1f - 2, 1.0f + i * 0.7f, (i % 3) * 0.9f});
        }
        paddle = body(shape<btBoxShape>(btVector3(2, 0.2f, 0.5f)), 0, {0, 0.3f, -3});
        paddle->setCollisionFlags(paddle->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Added with mass 0, the paddle would otherwise count as asleep, and its box would not
        // follow when it is moved.
        paddle->setActivationState(DISABLE_DEACTIVATION);
        pair_of_boxes = shape<btCompoundShape>();
        pair_of_boxes->addChildShape(btTransform::getIdentity(), shape<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
        pair_of_boxes->addChildShape(btTransform(btQuaternion::getIdentity(), {0.6f, 0, 0}),
                                     shape<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
        // The gate must be added second to last and the trigger last: step() finds them by their
        // place at the end of the list.
        btRigidBody* gate = body(pair_of_boxes, 0, {0, 0.3f, 1});
        gate->setCollisionFlags(gate->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        gate->setActivationState(DISABLE_DEACTIVATION);
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(shape<btSphereShape>(1.5f));
        trigger->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), {1, 0.5f, 1}));
        world.addCollisionObject(trigger.get());
        objects.push_back(std::move(trigger));
    }
    // Runs while the world and broadphase are still alive; removal takes each object out of both
    // before the members are destroyed.
    ~Scene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // The game's moves between steps, then a step, then (some steps) a query's refresh.
    void step(int n) {
        // The paddle moves on one step in five, so on the four between it is awake yet unmoved,
        // the case where work can be saved.
        if (n % 5 == 0) {
            btTransform t = paddle->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0.1f));
            paddle->setWorldTransform(t);
        }
        // A child moved within its body, with and without its box worked out at once.
        if (n == 40 || n == 90) {
            // Only the shape changes here, not the gate's own transform, so a pass that compared
            // transforms alone would keep an outdated box.
            pair_of_boxes->updateChildTransform(1, btTransform(btQuaternion::getIdentity(), {0, 0.6f + n * 0.001f, 0}));
            if (n == 40) world.updateSingleAabb(objects[objects.size() - 2].get());
        }
        // Someone else filed another box for the trigger.
        if (n == 120) {
            btBroadphaseProxy* p = objects.back()->getBroadphaseHandle();
            // The trigger has not moved, but its filed box is now too large. Bullet recomputes the
            // box of an active object in the next pass, so the stretched one has to be replaced
            // there too.
            broadphase.setAabb(p, p->m_aabbMin - btVector3(1, 1, 1), p->m_aabbMax, &dispatcher);
        }
        // Zero substeps makes Bullet take exactly one step of the given length, with no leftover
        // time carried between calls.
        world.stepSimulation(1.0f / 50, 0);
        if (n % 2 == 1) world.updateAabbs();
    }
};

// Raw bytes are compared instead of floats, so even 0 and -0 count as different.
struct State {
    std::vector<unsigned char> bits;
    void add(const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        bits.insert(bits.end(), c, c + n);
    }
};

template <class S>
State state(S& s) {
    State out;
    for (auto& o : s.objects) {
        const btTransform& t = o->getWorldTransform();
        // A btVector3 holds four scalars, but just the first three carry meaning here; the fourth
        // could differ without any real difference in state.
        for (int r = 0; r < 3; ++r) out.add(&t.getBasis()[r], 3 * sizeof(btScalar));
        out.add(&t.getOrigin(), 3 * sizeof(btScalar));
        out.add(&o->getBroadphaseHandle()->m_aabbMin, 3 * sizeof(btScalar));
        out.add(&o->getBroadphaseHandle()->m_aabbMax, 3 * sizeof(btScalar));
        const int awake = o->getActivationState();
        out.add(&awake, sizeof awake);
    }
    const btBroadphasePairArray& pairs = s.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        // Ids stand in for the proxies because their addresses differ between the two worlds. The
        // pairs are added in the cache's own order, so a reordering fails as well.
        out.add(&pairs[i].m_pProxy0->m_uniqueId, sizeof(int));
        out.add(&pairs[i].m_pProxy1->m_uniqueId, sizeof(int));
    }
    return out;
}

TEST(DynamicsWorld, StepsAndRefreshesEndBitForBitAsBulletsOwn) {
    Scene<btDiscreteDynamicsWorld, btDbvtBroadphase> bullet;
    Scene<DynamicsWorld, Broadphase> ours;
    for (int n = 0; n < 200; ++n) {
        bullet.step(n);
        ours.step(n);
        ASSERT_TRUE(state(bullet).bits == state(ours).bits) << "after step " << n;
    }
    int resting = 0;
    for (auto& o : bullet.objects) resting += o->getActivationState() == ISLAND_SLEEPING;
    EXPECT_GT(bullet.dispatcher.getNumManifolds(), 0);
    EXPECT_GT(resting, 0);  // some slept, so the pass skipped them as Bullet does
}

}  // namespace
}  // namespace engine::backend::physics::test
