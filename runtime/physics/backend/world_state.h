#pragma once
// What a PhysicsWorld holds: its records and the Bullet world they live in.
//
// A body is one btRigidBody whose shape is its one centred solid collider, or else a compound
// of all its enabled solids (empty when it has none). Static colliders and every trigger have
// a btCollisionObject of their own; a body's triggers follow it after each step and teleport.
// Bullet objects carry their slot as user index and their kind as user index 2; collider
// shapes carry their slot, their layer as user index 2, and the world as user pointer.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/physics/backend/broadphase.h"
#include "runtime/physics/backend/dynamics_world.h"
#include "runtime/physics/backend/physics_world.h"
#include "runtime/physics/backend/shape_geometry.h"
#include "runtime/physics/backend/trigger_overlap.h"
#include "runtime/slot_pool.h"

namespace engine::backend::physics {

enum ObjectKind : int { body_object = 1, collider_object = 2 };

struct MeshData {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
};

struct BodyRecord {
    uint64_t user_id = 0;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<uint32_t> colliders;  // every attached collider, in creation order
    std::vector<uint32_t> children;   // the solids in the shape: child index -> collider slot
    LayerMask layers = 0;             // of the children
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    float drag = 0.0f;
    float angular_drag = 0.0f;
    bool gravity = true;
    bool enabled = true;
    bool can_sleep = true;
    glm::bvec3 freeze{false};
    std::optional<btTransform> move_target;
    btVector3 velocity_before_step{0, 0, 0};
    bool awake_before_step = false;
    bool moved_last_step = false;  // awake for some of the last step

    bool uses_compound() const { return rigid->getCollisionShape() == compound.get(); }
};

struct ColliderRecord {
    uint64_t user_id = 0;
    uint64_t serial = 0;  // creation order: sorts events and query results
    Geometry geometry;
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // relative to the body, or world when static
    uint32_t body = no_slot;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    bool object_in_world = false;

    bool needs_object() const { return body == no_slot || trigger; }
};

// A pair of colliders by creation order; `lo` is the older.
struct PairKey {
    uint64_t lo = 0, hi = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct TouchingPair {
    PairKey key;
    uint32_t lo = no_slot, hi = no_slot;
    const btCollisionObject* objects[2] = {nullptr, nullptr};  // in Bullet, for both sides
    const btPersistentManifold* manifold = nullptr;            // null when carried over asleep
    bool swapped = false;                                      // lo is the manifold's body 1
    bool trigger = false;
};

// Decides which broadphase pairs Bullet may look at: body rules and the layer matrix.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const struct WorldState& s) : state(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    const WorldState& state;
};

struct WorldState {
    WorldState();
    static btDefaultCollisionConstructionInfo pool_sizes();

    // Records come first so they die after the Bullet world, which detaches them on the way.
    SlotPool<BodyRecord, BodyId> bodies;
    SlotPool<ColliderRecord, ColliderId> colliders;
    std::array<LayerMask, layer_count> layer_matrix;
    uint64_t next_serial = 1;
    bool stepping = false;
    bool bounds_stale = false;  // the broadphase lags the bodies moved by the last step
    StepEvents events;
    std::vector<TouchingPair> contacts, overlaps;  // after the last step, sorted by key
    std::vector<TouchingPair> found, next;         // scratch of the step
    std::vector<uint32_t> moving;                  // bodies with a move target

    PairFilter filter{*this};
    btDefaultCollisionConfiguration config{pool_sizes()};
    Dispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    uint32_t body_slot(BodyId id) const { return bodies.slot_of(id); }
    uint32_t collider_slot(ColliderId id) const { return colliders.slot_of(id); }
    BodyId body_id(uint32_t slot) const { return slot == no_slot ? BodyId{} : bodies.id_at(slot); }
    ColliderId collider_id(uint32_t slot) const { return colliders.id_at(slot); }

    bool layers_collide(int a, int b) const { return (layer_matrix[a] >> b) & 1u; }
    bool any_layers_collide(LayerMask a, LayerMask b) const;

    btTransform world_transform(const ColliderRecord& c) const;
    bool in_world(const ColliderRecord& c) const { return c.enabled && (c.body == no_slot || bodies[c.body].enabled); }
    // The collider a manifold point names on one side, or no_slot.
    uint32_t collider_at(const btCollisionObject* object, int child_index) const;

    // Records a setter may change: none while stepping.
    BodyRecord* body_to_change(BodyId id);
    ColliderRecord* collider_to_change(ColliderId id);

    // Bodies (bodies.cpp).
    void rebuild_body(uint32_t slot, uint32_t without = no_slot);
    void update_mass(BodyRecord& b);
    void apply_gravity(BodyRecord& b);
    void sync_triggers(const BodyRecord& b);

    // Colliders (colliders.cpp).
    void place(uint32_t slot);
    void take_out(uint32_t slot);
    void refilter_all();
    void forget_pairs(uint64_t serial);

    // Steps (step_events.cpp).
    void collect_events();
    void refresh_bounds();
};

bool finite(float x);
bool finite(const glm::vec3& v);
// A unit quaternion from a finite non-zero one.
std::optional<glm::quat> unit_rotation(const glm::quat& q);

}  // namespace engine::backend::physics
