#pragma once
// Rigid bodies, colliders, contacts and queries over Bullet, with no scene objects: the world
// hands out value handles and gives the caller's ids back in every event and query result.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/slot_id.h"

namespace engine::backend::physics {

// Slot pool ids: {} is null, and a destroyed one reads as invalid forever.
struct BodyKind;
struct ColliderKind;
using BodyId = SlotId<BodyKind>;
using ColliderId = SlotId<ColliderKind>;

constexpr int layer_count = 32;
using LayerMask = uint32_t;
constexpr LayerMask all_layers = ~0u;
constexpr LayerMask layer_bit(int layer) { return 1u << layer; }

// Solid pairs closer than this count as touching, so resting contacts do not flicker; so do
// pairs the solver pushed apart, as it stops a fast body a little short of the surface.
constexpr float contact_offset = 0.01f;
// Rays longer than this are cut to it.
constexpr float max_ray_length = 1.0e5f;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

enum class BodyType { Dynamic, Kinematic };
enum class Frame { World, Local };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Pose pose;  // its origin is its centre of mass
    glm::vec3 velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};  // radians per second
    float mass = 1.0f;
    bool gravity = true;
    float drag = 0.0f;                  // each step multiplies velocity by 1 / (1 + dt * drag)
    float angular_drag = 0.05f;         // the same for angular velocity
    glm::bvec3 freeze_rotation{false};  // rotation about world X, Y, Z is locked where set
    bool can_sleep = true;
    bool enabled = true;  // a disabled body is out of the world with all its colliders
    uint64_t user_id = 0;
};

enum class ShapeType { Box, Sphere, Capsule, Plane, Mesh };
enum class Axis { X, Y, Z };

// Sizes are in world units, scale already applied. A plane is the half-space below its local
// XZ plane (normal +Y). Planes and meshes are static only.
struct ShapeDef {
    ShapeType type = ShapeType::Box;
    glm::vec3 half_extents{0.5f};
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, tip to tip along `axis`
    Axis axis = Axis::Y;
    std::span<const glm::vec3> vertices;  // mesh, copied at creation
    std::span<const uint32_t> indices;    // three per triangle
};

struct ColliderDef {
    ShapeDef shape;
    Pose pose;  // relative to its body, or in the world when static
    bool trigger = false;
    bool enabled = true;  // a disabled collider is out of the world: never queried nor touched
    int layer = 0;
    uint64_t user_id = 0;
};

struct ContactPoint {
    glm::vec3 point{0.0f};    // midway between the two surfaces
    glm::vec3 normal{0.0f};   // from b towards a
    float separation = 0.0f;  // negative when penetrating
};

// Two solids touching this step and not the step before. `a` was created before `b`.
struct CollisionEnter {
    ColliderId a, b;
    uint64_t a_user = 0, b_user = 0;
    BodyId body_a, body_b;  // null for a static collider
    std::vector<ContactPoint> contacts;
    glm::vec3 relative_velocity{0.0f};  // a's body minus b's, as they were before the step
};

enum class TriggerPhase { Enter, Stay, Exit };

// A trigger overlapping another collider. When both are triggers, `trigger` is the older one.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    ColliderId trigger, other;
    uint64_t trigger_user = 0, other_user = 0;
};

// Collisions by pair (creation order); triggers by phase (enter, stay, exit), then by pair.
// A collider that is destroyed or disabled leaves its pairs without an exit.
struct StepEvents {
    std::vector<CollisionEnter> collisions;
    std::vector<TriggerEvent> triggers;
};

struct ColliderHit {
    ColliderId collider;
    uint64_t user_id = 0;
};

struct RayHit {
    ColliderId collider;
    uint64_t user_id = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Every setter refuses (returns false, changes nothing) a stale handle, a non-finite number or
// a value out of range; so do structural changes while the world steps. Getters of a stale
// handle return defaults. Nothing here logs: the caller knows which object to name.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;  // (0, -9.81, 0) at first
    bool set_gravity(const glm::vec3& g);

    // The layer matrix: whether colliders on layers a and b make contacts and trigger pairs.
    // Every pair collides at first.
    bool set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    // One Bullet step of dt seconds, then the events of that step into events().
    bool step(float dt);
    const StepEvents& events() const;

    // Bodies. Forces and torques accumulate and act during the next step; impulses change
    // velocity at once. Kinematic bodies ignore forces and impulses.
    BodyId create_body(const BodyDef& def);
    bool destroy_body(BodyId id);  // destroys its colliders too
    bool is_valid(BodyId id) const;
    uint64_t user_id(BodyId id) const;

    Pose pose(BodyId id) const;
    bool set_pose(BodyId id, const Pose& pose);  // a teleport: kinematic bodies push nothing
    // Kinematic: reaches the pose through the next step, pushing what it meets, with the
    // velocity that takes. Dynamic: placed there at the start of the next step.
    bool move_to(BodyId id, const Pose& pose);
    glm::vec3 velocity(BodyId id) const;
    bool set_velocity(BodyId id, const glm::vec3& v);  // a kinematic body's next move overrides it
    glm::vec3 angular_velocity(BodyId id) const;
    bool set_angular_velocity(BodyId id, const glm::vec3& w);  // frozen axes stay still

    BodyType body_type(BodyId id) const;
    bool set_body_type(BodyId id, BodyType type);
    float mass(BodyId id) const;
    bool set_mass(BodyId id, float mass);  // > 0
    bool gravity_enabled(BodyId id) const;
    bool set_gravity_enabled(BodyId id, bool on);
    float drag(BodyId id) const;
    bool set_drag(BodyId id, float drag);  // >= 0
    float angular_drag(BodyId id) const;
    bool set_angular_drag(BodyId id, float drag);  // >= 0
    glm::bvec3 freeze_rotation(BodyId id) const;
    bool set_freeze_rotation(BodyId id, glm::bvec3 axes);
    bool body_enabled(BodyId id) const;
    bool set_body_enabled(BodyId id, bool on);
    bool is_sleeping(BodyId id) const;
    // Awake for some of the last step, so its pose may have changed; a sleeper's cannot.
    bool moved_in_last_step(BodyId id) const;
    bool wake(BodyId id);

    bool add_force(BodyId id, const glm::vec3& force, Frame frame = Frame::World);
    bool add_force_at(BodyId id, const glm::vec3& force, const glm::vec3& world_point);
    bool add_impulse(BodyId id, const glm::vec3& impulse, Frame frame = Frame::World);
    bool add_impulse_at(BodyId id, const glm::vec3& impulse, const glm::vec3& world_point);
    bool add_torque(BodyId id, const glm::vec3& torque, Frame frame = Frame::World);
    bool add_torque_impulse(BodyId id, const glm::vec3& impulse, Frame frame = Frame::World);

    // Colliders. With a body the collider is part of it (its solids form the body's shape);
    // with a null body it is static.
    ColliderId create_collider(const ColliderDef& def, BodyId body = {});
    bool destroy_collider(ColliderId id);
    bool is_valid(ColliderId id) const;
    uint64_t user_id(ColliderId id) const;
    BodyId collider_body(ColliderId id) const;

    bool set_shape(ColliderId id, const ShapeDef& shape);
    Pose collider_pose(ColliderId id) const;  // relative to the body, or world when static
    bool set_collider_pose(ColliderId id, const Pose& pose);
    Pose collider_world_pose(ColliderId id) const;
    bool is_trigger(ColliderId id) const;
    bool set_trigger(ColliderId id, bool on);
    int layer(ColliderId id) const;
    bool set_layer(ColliderId id, int layer);  // 0 .. 31
    bool collider_enabled(ColliderId id) const;
    bool set_collider_enabled(ColliderId id, bool on);

    // World-space axis-aligned bounds; empty (min = max = the collider's origin) while the
    // collider is out of the world.
    Aabb bounds(ColliderId id) const;
    // The point of the collider nearest to p; p itself when inside.
    glm::vec3 closest_point(ColliderId id, const glm::vec3& p) const;

    // Queries see colliders in the world only. Every collider on a layer of `mask` that
    // overlaps the sphere (touching counts), triggers included, in creation order, into `out`.
    bool overlap_sphere(const glm::vec3& center, float radius, LayerMask mask, std::vector<ColliderHit>& out) const;
    // The nearest solid on a layer of `mask` that the ray enters within max_distance;
    // triggers and colliders around the origin are not hit.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, LayerMask mask,
                 RayHit& hit) const;

private:
    std::unique_ptr<struct WorldState> state_;
};

}  // namespace engine::backend::physics
