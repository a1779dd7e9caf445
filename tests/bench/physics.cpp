// The physics façade against the same work done with Bullet directly, in the same run:
// one step of 1,000 resting boxes, and one radius-0.2 sphere query among 100 to 10,000
// colliders (its cost must grow far slower than the count).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/physics/backend/physics_world.h"

namespace {

using namespace engine::backend::physics;

constexpr float dt = 0.02f;
constexpr int resting_count = 1000;
// Half of a 0.5 edge. Spots 0.8 apart leave a 0.3 gap between neighbours, and a centre at this
// height puts the underside at 0, level with the ground's top face.
constexpr float box_half = 0.25f;

// A 32 x 32 grid, less 24, of boxes standing apart on the ground.
glm::vec3 resting_spot(int i) { return {(i % 32) * 0.8f - 12.4f, box_half, (i / 32) * 0.8f - 12.4f}; }

struct BulletWorld {
    BulletWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as the façade does: sleepers keep their bounds
    }
    ~BulletWorld() {
        // The objects and shapes are declared after the world and so destroyed before it; any
        // still registered would leave it with dangling pointers. Bullet moves the last entry into
        // a removed slot, so counting down skips none.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Collision objects keep plain pointers to their shapes, so the shapes are declared first and
    // outlive them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void step_facade(benchmark::State& state) {
    const bool can_sleep = state.range(0) == 0;
    PhysicsWorld w;
    ShapeDef ground;
    ground.half_extents = {20, 0.5f, 20};
    ColliderDef ground_def;
    ground_def.shape = ground;
    ground_def.pose.position = {0, -0.5f, 0};
    w.create_collider(ground_def);
    ColliderDef box;
    box.shape.half_extents = glm::vec3(box_half);
    for (int i = 0; i < resting_count; ++i) {
        BodyDef d;
        d.pose.position = resting_spot(i);
        // Zero is also what Bullet's construction info starts with, so step_bullet leaves its
        // damping alone.
        d.angular_drag = 0.0f;
        d.can_sleep = can_sleep;
        w.create_collider(box, w.create_body(d));
    }
    for (int i = 0; i < 300; ++i) w.step(dt);  // settled, and asleep where allowed
    for (auto _ : state) {
        w.step(dt);
        benchmark::DoNotOptimize(w.events().collisions.size());
    }
}

void step_bullet(benchmark::State& state) {
    const bool can_sleep = state.range(0) == 0;
    BulletWorld b;
    auto& ground = b.shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
    auto ground_body =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, ground.get()));
    // The pose must be set before the body is added: bounds are computed on adding, and with
    // forced updates off later steps do not refresh those of a static body.
    ground_body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    b.world.addRigidBody(ground_body.get());
    b.objects.push_back(std::move(ground_body));
    // Growing the vector may move its elements, so the reference ground must not be used from here
    // on. The reference box stays valid through the loop because no further shape is added.
    auto& box = b.shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(box_half, box_half, box_half)));
    btVector3 inertia;
    // For mass 1 and edge 0.5 each axis gets (0.25 + 0.25) / 12, about 0.042.
    box->calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < resting_count; ++i) {
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, box.get(), inertia));
        glm::vec3 p = resting_spot(i);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        if (!can_sleep) body->setActivationState(DISABLE_DEACTIVATION);
        b.world.addRigidBody(body.get());
        b.objects.push_back(std::move(body));
    }
    // With a substep limit of 0 Bullet takes one step of exactly dt per call instead of collecting
    // time into fixed steps. The 300 steps make 6 seconds, past its default sleep delay of 2.
    for (int i = 0; i < 300; ++i) b.world.stepSimulation(dt, 0);
    for (auto _ : state) {
        b.world.stepSimulation(dt, 0);
        benchmark::DoNotOptimize(b.dispatcher.getNumManifolds());
    }
}

// Colliders at a constant density: boxes and spheres of radius 0.2 on a square grid of
// spacing 1, so a query meets about the same few whatever the count.
struct Layout {
    // Rounding up makes room for the whole count: 100 gives 10, 1000 gives 32 with 24 cells left
    // empty, 10000 gives 100.
    explicit Layout(int count) : side(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))))) {
        uint32_t seed = 12345;
        for (int i = 0; i < 64; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, so both sides get the same 64 probes in each
            // run. The first seed becomes 87628868, whose remainder 8868 gives x = 8.868 on a side
            // of 10.
            seed = seed * 1664525u + 1013904223u;
            float x = static_cast<float>(seed % 10000) / 10000.0f * side;
            seed = seed * 1664525u + 1013904223u;
            float z = static_cast<float>(seed % 10000) / 10000.0f * side;
            // A 0.2 sphere touches a collider only within 0.4 of its centre along x and z, less
            // than half the spacing, so a query finds one collider at most.
            probes.push_back({x, 0.1f, z});
        }
    }
    glm::vec3 spot(int i) const { return {static_cast<float>(i % side), 0, static_cast<float>(i / side)}; }
    int side;
    std::vector<glm::vec3> probes;
};

void query_facade(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Layout layout(count);
    PhysicsWorld w;
    for (int i = 0; i < count; ++i) {
        ColliderDef c;
        c.shape.type = i % 2 ? ShapeType::Sphere : ShapeType::Box;
        c.shape.radius = 0.2f;
        c.shape.half_extents = glm::vec3(0.2f);
        c.pose.position = layout.spot(i);
        c.layer = i % 4;
        w.create_collider(c);
    }
    for (int i = 0; i < 200; ++i) w.step(dt);
    std::vector<ColliderHit> hits;
    size_t next = 0, found = 0;
    for (auto _ : state) {
        w.overlap_sphere(layout.probes[next++ % layout.probes.size()], 0.2f, all_layers, hits);
        found += hits.size();
    }
    // Both sides search the same layout with the same probes, so a clear gap between their
    // averages would mean they are not doing equal work.
    state.counters["hits per query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// What a direct user writes: contactTest with a sphere object, touching results only, each
// object once, in a stable order.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, std::vector<int>& out) : probe(probe), out(out) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points of pairs that are near but still apart, with a positive
        // distance. Exact contact at 0 counts as touching.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive on either side of the pair, so the other object is picked by
        // comparing pointers.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        out.push_back(other->getUserIndex());
        return 0;
    }
    const btCollisionObject* probe;
    std::vector<int>& out;
};

void query_bullet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Layout layout(count);
    BulletWorld b;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<btCollisionShape> shape;
        if (i % 2)
            shape = std::make_unique<btSphereShape>(0.2f);
        else
            shape = std::make_unique<btBoxShape>(btVector3(0.2f, 0.2f, 0.2f));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        glm::vec3 p = layout.spot(i);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        object->setUserIndex(i);
        // Leaving the static group out of the mask keeps the colliders from pairing with each
        // other during steps. contactTest still finds them, as its callback defaults to another
        // group.
        b.world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        b.shapes.push_back(std::move(shape));
        b.objects.push_back(std::move(object));
    }
    // Nothing moves here, but each step also runs the broadphase's upkeep of its tree, which is
    // done before timing starts.
    for (int i = 0; i < 200; ++i) b.world.stepSimulation(dt, 0);
    btSphereShape probe_shape(0.2f);
    btCollisionObject probe;
    probe.setCollisionShape(&probe_shape);
    std::vector<int> hits;
    size_t next = 0, found = 0;
    for (auto _ : state) {
        glm::vec3 p = layout.probes[next++ % layout.probes.size()];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        hits.clear();
        Overlaps collect(&probe, hits);
        b.world.contactTest(&probe, collect);
        // One pair can yield several contact points, so an index may repeat. std::unique drops
        // only adjacent repeats, hence the sort.
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        found += hits.size();
    }
    state.counters["hits per query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

}  // namespace

// Argument: 0 lets the settled boxes sleep, 1 keeps them awake.
BENCHMARK(step_facade)->Name("step_1000_resting/facade")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(step_bullet)->Name("step_1000_resting/bullet")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(query_facade)->Name("overlap_sphere/facade")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(query_bullet)->Name("overlap_sphere/bullet")->Arg(100)->Arg(1000)->Arg(10000);
