#pragma once
// The bridge between Rigidbody/Collider components and the Bullet world: it mirrors poses
// both ways around each step and turns the step's events into component callbacks.
#include <cstdint>
#include <vector>

#include "engine/physics.h"
#include "runtime/physics/backend/physics_world.h"
#include "runtime/services.h"
#include "runtime/slot_pool.h"
#include "runtime/user_ids.h"

namespace engine {

struct BodyRecord {
    engine::backend::physics::BodyId id;
    uint64_t version = 0;  // transform version last mirrored
};

struct ColliderRecord {
    engine::backend::physics::ColliderId id;
    Ref<Rigidbody> body;   // null: static
    uint64_t version = 0;
    glm::vec3 scale{1.0f};
    uint64_t version_in_body = 0;  // of the transforms between the collider and its body
    glm::vec3 center{0.0f};
};

// Whether every coordinate is a number: the world refuses the rest.
bool finite(const glm::vec3& v);

class PhysicsSystem {
public:
    PhysicsSystem(ObjectTable& objects, const Content& content);
    static PhysicsSystem& get();

    void fixed_step(float dt);
    void layer_changed(GameObject& obj);

    engine::backend::physics::PhysicsWorld world;

    void add_body(Rigidbody& rb);
    void remove_body(Rigidbody& rb);
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    // Recreates the colliders under `root` so each belongs to its nearest body.
    void rehome_colliders(GameObject& root);
    // Rebuilds a collider in the world from its fields.
    void reshape_collider(Collider& c);
    // Mirrors the poses of the colliders at and under `root` into the world at once, for a move
    // that queries made before the next step must see.
    void place_colliders_under(GameObject& root);

    // A component's record while it is in the world, else null; valid until the next add.
    BodyRecord* record(const Rigidbody& rb) { return body_records_.find(rb.record_); }
    ColliderRecord* record(const Collider& c) { return collider_records_.find(c.record_); }
    // The record of a body or collider in bodies_ or colliders_, which are in the world.
    BodyRecord& record_unchecked(const Rigidbody& rb) { return body_records_.get_unchecked(rb.record_); }
    ColliderRecord& record_unchecked(const Collider& c) { return collider_records_.get_unchecked(c.record_); }
    // The world's id of a component's body or collider; null while it is out of the world.
    engine::backend::physics::BodyId id_of(const Rigidbody& rb) const;
    engine::backend::physics::ColliderId id_of(const Collider& c) const;
    static bool in_world(const Rigidbody& rb) { return bool(rb.record_); }
    static bool in_world(const Collider& c) { return bool(c.record_); }

    engine::backend::physics::ShapeDef shape_of(const Collider& c, std::vector<glm::vec3>& scaled_vertices) const;
    engine::backend::physics::Pose collider_pose(const Collider& c, const Rigidbody* body) const;

private:
    void mirror_in();
    // Mirrors one collider's pose if its transform changed; false when it must be rebuilt instead.
    bool mirror_collider(Collider& c);
    void mirror_out();
    void dispatch();
    ObjectTable& objects_;
    SlotPool<BodyRecord, RecordId<Rigidbody>> body_records_;
    SlotPool<ColliderRecord, RecordId<Collider>> collider_records_;
    std::vector<Rigidbody*> bodies_;  // in the order they entered the world, as are colliders_
    std::vector<Collider*> colliders_;
    std::vector<Collider*> rebuilt_;  // colliders mirror_in found resized
};

}  // namespace engine
