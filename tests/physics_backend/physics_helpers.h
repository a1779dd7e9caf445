/*
 * Builds shape, collider and body definitions as plain values that a test can still alter before
 * handing them to a PhysicsWorld. A shape goes into collider(), whose result is what
 * create_collider takes, and fields a builder leaves alone keep the defaults of their struct. Just
 * run() and add_floor() here act on a world. run() advances it by step_length each time, so tests
 * that use it share one time step.
 */
#pragma once
// Small builders for physics worlds in tests.
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

#include "runtime/physics/backend/physics_world.h"

namespace engine::backend::physics::test {

constexpr float step_length = 0.02f;

inline ShapeDef box(glm::vec3 half_extents) {
    ShapeDef s;
    s.type = ShapeType::Box;
    s.half_extents = half_extents;
    return s;
}

inline ShapeDef sphere(float radius) {
    ShapeDef s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}

inline ShapeDef capsule(float radius, float height, Axis axis) {
    ShapeDef s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}

inline ShapeDef plane() {
    ShapeDef s;
    s.type = ShapeType::Plane;
    return s;
}

inline ColliderDef collider(const ShapeDef& shape, Pose pose = {}, uint64_t user_id = 0) {
    ColliderDef c;
    c.shape = shape;
    c.pose = pose;
    c.user_id = user_id;
    return c;
}

inline BodyDef body_at(glm::vec3 position, uint64_t user_id = 0) {
    BodyDef b;
    b.pose.position = position;
    b.user_id = user_id;
    return b;
}

// A body that gravity does not pull.
inline BodyDef weightless_at(glm::vec3 position, uint64_t user_id = 0) {
    BodyDef b = body_at(position, user_id);
    b.gravity = false;
    return b;
}

// The axis may have any length but zero, since normalize divides by it. Degrees are turned into
// the radians that angleAxis takes.
inline glm::quat about(glm::vec3 axis, float degrees) {
    return glm::angleAxis(degrees * std::numbers::pi_v<float> / 180.0f, glm::normalize(axis));
}

inline void run(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.step(step_length);
}

// A static floor whose top is at y = 0.
inline ColliderId add_floor(PhysicsWorld& world, uint64_t user_id = 0) {
    return world.create_collider(collider(box({10.0f, 0.5f, 10.0f}), {{0.0f, -0.5f, 0.0f}}, user_id));
}

}  // namespace engine::backend::physics::test
