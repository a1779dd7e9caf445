// Bad numbers through every entry point: each is refused, and the world goes on exactly as a
// twin world that never saw the call.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "physics_helpers.h"

namespace engine::backend::physics::test {
namespace {

// Runs a table of refused calls against a small scene and compares the outcome with an identical
// scene that was left alone. bad_calls() supplies the entries, and for each of an entry's values
// the main test builds two Scenes, makes the call on one and passes both to after_a_step, whose
// Snapshots must match exactly. The comparison relies on the simulation giving the same results
// for the same calls. Two further tests cover handles that outlived their body and the one
// infinite argument that is accepted.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// The default list for BadCall, used where an entry gives no values of its own.
const std::vector<float> non_finite = {nan, inf, -inf};

// A moving, spinning body above a floor. The constructor takes no arguments, so two Scenes start
// out alike, and the nonzero velocities make a disturbed motion visible.
struct Scene {
    Scene() {
        ground = add_floor(world);
        BodyDef d = body_at({0, 2, 0});
        d.velocity = {1, 0, 0};
        d.angular_velocity = {0, 1, 0};
        body = world.create_body(d);
        // The offset of 0.2 keeps the part's pose different from the body's, so a change to either
        // can be told apart.
        part = world.create_collider(collider(box(glm::vec3(0.5f)), {{0, 0.2f, 0}}), body);
        // One step before the bad call, so the call meets a world already in motion.
        world.step(step_length);
    }
    PhysicsWorld world;
    ColliderId ground, part;
    BodyId body;
};

// What is compared between the two worlds. after_a_step fills it by position, so a new field has
// to be added at the same place in both, and in operator== as well.
struct Snapshot {
    Pose pose, part_pose, ground_pose;
    glm::vec3 velocity, angular_velocity, gravity;
    float mass, drag, angular_drag;
    Aabb part_bounds;
    int layer;
    BodyId next_body;
    ColliderId next_collider;
    size_t found;

    // Exact comparison, since both worlds should do the same arithmetic. NaN is unequal to itself,
    // so one that leaked into any compared float fails the test even if both sides held it.
    bool operator==(const Snapshot& o) const {
        auto same_pose = [](const Pose& a, const Pose& b) {
            return a.position == b.position && a.rotation == b.rotation;
        };
        return same_pose(pose, o.pose) && same_pose(part_pose, o.part_pose) && same_pose(ground_pose, o.ground_pose) &&
               velocity == o.velocity && angular_velocity == o.angular_velocity && gravity == o.gravity &&
               mass == o.mass && drag == o.drag && angular_drag == o.angular_drag &&
               part_bounds.min == o.part_bounds.min && part_bounds.max == o.part_bounds.max && layer == o.layer &&
               next_body == o.next_body && next_collider == o.next_collider && found == o.found;
    }
};

// Steps, then reads everything; the probe body shows whether a refused creation took a slot.
Snapshot after_a_step(Scene& s) {
    PhysicsWorld& w = s.world;
    // Some damage shows late: a bad force that was stored would reach the velocity and pose during
    // this step.
    w.step(step_length);
    Snapshot out{w.pose(s.body),
                 w.collider_pose(s.part),
                 w.collider_pose(s.ground),
                 w.velocity(s.body),
                 w.angular_velocity(s.body),
                 w.gravity(),
                 w.mass(s.body),
                 w.drag(s.body),
                 w.angular_drag(s.body),
                 w.bounds(s.part),
                 w.layer(s.part),
                 {},
                 {},
                 0};
    std::vector<ColliderHit> hits;
    // Counted before the probes are created, so the number covers just the scene's colliders and
    // whatever a wrongly accepted creation added.
    w.overlap_sphere({0, 0, 0}, 50.0f, all_layers, hits);
    out.found = hits.size();
    // Changes the world, so a Scene is good for one snapshot comparison. Both sides get the same
    // probes, and their handles must agree.
    out.next_body = w.create_body(body_at({0, 20, 0}));
    out.next_collider = w.create_collider(collider(sphere(1.0f)));
    return out;
}

// One entry of the table. The call returns true if the world accepted the value, so a correct
// refusal is false.
struct BadCall {
    const char* name;
    std::function<bool(Scene&, float)> call;
    // Kept as floats even for integer arguments; those entries cast them. An entry that ignores
    // its argument lists a single 0 so that it runs once.
    std::vector<float> values = non_finite;
};

// Three points, so the valid indices are 0 to 2.
const glm::vec3 quad[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
// Index 3 is one past the last vertex.
const uint32_t bad_indices[] = {0, 1, 3};
// Two indices cannot form a whole triangle.
const uint32_t two_indices[] = {0, 1};

// The returned shape refers to the caller's arrays and does not own them, so they must live until
// the world has been given the shape.
ShapeDef mesh_with(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
    ShapeDef s;
    s.type = ShapeType::Mesh;
    s.vertices = vertices;
    s.indices = indices;
    return s;
}

// An entry puts the bad value in one argument and keeps the others valid, so a refusal can be
// traced to that argument. Creation entries turn a non-null handle into true to fit the same
// convention.
std::vector<BadCall> bad_calls() {
    return {
        {"set_gravity",
         [](Scene& s, float x) {
             return s.world.set_gravity({0, x, 0});
         }},
        {"set_pose position",
         [](Scene& s, float x) {
             return s.world.set_pose(s.body, {{x, 0, 0}});
         }},
        {"set_pose rotation",
         [](Scene& s, float x) {
             return s.world.set_pose(s.body, {{0, 2, 0}, {x, 0, 0, 1}});
         }},
        {"set_pose zero rotation",
         [](Scene& s, float) {
             // Finite in all its parts, so a check for NaN and infinity would let it through, yet
             // a quaternion of length 0 cannot be normalised to a rotation.
             return s.world.set_pose(s.body, {{0, 2, 0}, {0, 0, 0, 0}});
         },
         {0}},
        {"move_to",
         [](Scene& s, float x) {
             return s.world.move_to(s.body, {{0, x, 0}});
         }},
        {"move_to rotation",
         [](Scene& s, float x) {
             return s.world.move_to(s.body, {{0, 2, 0}, {1, x, 0, 0}});
         }},
        {"set_velocity",
         [](Scene& s, float x) {
             return s.world.set_velocity(s.body, {0, 0, x});
         }},
        {"set_angular_velocity",
         [](Scene& s, float x) {
             return s.world.set_angular_velocity(s.body, {x, 0, 0});
         }},
        {"set_mass", [](Scene& s, float x) { return s.world.set_mass(s.body, x); }, {nan, inf, -inf, 0, -1}},
        {"set_drag", [](Scene& s, float x) { return s.world.set_drag(s.body, x); }, {nan, inf, -inf, -1}},
        {"set_angular_drag", [](Scene& s, float x) { return s.world.set_angular_drag(s.body, x); }, {nan, inf, -1}},
        {"add_force",
         [](Scene& s, float x) {
             return s.world.add_force(s.body, {x, 0, 0});
         }},
        {"add_force local",
         [](Scene& s, float x) {
             return s.world.add_force(s.body, {0, x, 0}, Frame::Local);
         }},
        {"add_force_at force",
         [](Scene& s, float x) {
             // A bad force at a good point; the next entry swaps them, since both arguments need
             // their own check.
             return s.world.add_force_at(s.body, {x, 0, 0}, {0, 2, 0});
         }},
        {"add_force_at point",
         [](Scene& s, float x) {
             return s.world.add_force_at(s.body, {1, 0, 0}, {0, x, 0});
         }},
        {"add_impulse",
         [](Scene& s, float x) {
             return s.world.add_impulse(s.body, {0, 0, x});
         }},
        {"add_impulse_at point",
         [](Scene& s, float x) {
             return s.world.add_impulse_at(s.body, {1, 0, 0}, {x, 2, 0});
         }},
        {"add_torque",
         [](Scene& s, float x) {
             return s.world.add_torque(s.body, {x, 0, 0}, Frame::Local);
         }},
        {"add_torque_impulse",
         [](Scene& s, float x) {
             return s.world.add_torque_impulse(s.body, {0, x, 0});
         }},
        {"set_collider_pose",
         [](Scene& s, float x) {
             // A part of a moving body here, and the ground, which has no body, in the next entry.
             return s.world.set_collider_pose(s.part, {{0, x, 0}});
         }},
        {"set_collider_pose static",
         [](Scene& s, float x) {
             return s.world.set_collider_pose(s.ground, {{x, 0, 0}});
         }},
        {"set_shape box",
         [](Scene& s, float x) {
             // Zero is not among the values, unlike for the sphere's radius, so the test says
             // nothing about a box without thickness.
             return s.world.set_shape(s.part, box({x, 1, 1}));
         },
         {nan, inf, -1}},
        {"set_shape sphere", [](Scene& s, float x) { return s.world.set_shape(s.part, sphere(x)); }, {nan, inf, 0, -1}},
        {"set_shape capsule",
         [](Scene& s, float x) { return s.world.set_shape(s.part, capsule(0.5f, x, Axis::Y)); },
         {nan, inf, -1}},
        {"set_shape mesh on a body",
         [](Scene& s, float) { return s.world.set_shape(s.part, mesh_with(quad, bad_indices)); },
         {0}},
        {"set_layer", [](Scene& s, float x) { return s.world.set_layer(s.part, static_cast<int>(x)); }, {-1, 32}},
        {"set_layers_collide",
         [](Scene& s, float x) { return s.world.set_layers_collide(static_cast<int>(x), 0, false); },
         {-1, 32}},
        {"create_body mass",
         [](Scene& s, float x) {
             // The remaining fields keep their defaults, which leaves the mass as the one unusual
             // value.
             BodyDef d;
             d.mass = x;
             return !s.world.create_body(d).is_null();
         },
         {nan, inf, 0, -2}},
        {"create_body position",
         [](Scene& s, float x) {
             return !s.world.create_body(body_at({0, x, 0})).is_null();
         }},
        {"create_body velocity",
         [](Scene& s, float x) {
             BodyDef d;
             d.velocity.y = x;
             return !s.world.create_body(d).is_null();
         }},
        {"create_body drag",
         [](Scene& s, float x) {
             BodyDef d;
             d.drag = x;
             return !s.world.create_body(d).is_null();
         },
         {nan, -1}},
        {"create_collider radius",
         [](Scene& s, float x) { return !s.world.create_collider(collider(sphere(x))).is_null(); },
         {nan, inf, 0}},
        {"create_collider pose",
         [](Scene& s, float x) {
             return !s.world.create_collider(collider(sphere(1), {{x, 0, 0}})).is_null();
         }},
        {"create_collider layer",
         [](Scene& s, float x) {
             ColliderDef c = collider(sphere(1));
             // The values are -1 and 32, just outside the layers 0 to 31. NaN or infinity must not
             // be listed for such entries, because casting them to int is undefined.
             c.layer = static_cast<int>(x);
             return !s.world.create_collider(c).is_null();
         },
         {-1, 32}},
        {"create_collider mesh vertex",
         [](Scene& s, float x) {
             // Built inside the call because it carries x in one vertex. The indices are valid, so
             // the vertex alone has to cause the refusal.
             const glm::vec3 bent[] = {{0, 0, 0}, {x, 0, 0}, {0, 0, 1}};
             const uint32_t indices[] = {0, 1, 2};
             return !s.world.create_collider(collider(mesh_with(bent, indices))).is_null();
         }},
        {"create_collider mesh indices",
         [](Scene& s, float) {
             // True if either mesh is accepted. The second is tried once the first has been
             // refused, so a pass means both were.
             return !s.world.create_collider(collider(mesh_with(quad, bad_indices))).is_null() ||
                    !s.world.create_collider(collider(mesh_with(quad, two_indices))).is_null();
         },
         {0}},
        {"create_collider plane on a body",
         [](Scene& s, float) { return !s.world.create_collider(collider(plane()), s.body).is_null(); },
         {0}},
        {"step", [](Scene& s, float x) { return s.world.step(x); }, {nan, inf, -inf, 0, -0.02f}},
        {"overlap_sphere centre",
         [](Scene& s, float x) {
             // Starts with one stale hit, to show that a refused query also empties the list.
             std::vector<ColliderHit> hits{{}};
             bool ok = s.world.overlap_sphere({x, 0, 0}, 1.0f, all_layers, hits);
             // Counts as accepted if the old hit is still there, so a caller that ignores the
             // return value would not read results of an earlier query.
             return ok || !hits.empty();
         }},
        {"overlap_sphere radius",
         [](Scene& s, float x) {
             std::vector<ColliderHit> hits;
             // Positive infinity is left out of the values, so this entry claims nothing about an
             // unbounded radius.
             return s.world.overlap_sphere({0, 0, 0}, x, all_layers, hits);
         },
         {nan, -inf, -1}},
        {"raycast origin",
         [](Scene& s, float x) {
             RayHit hit;
             return s.world.raycast({0, x, 0}, {0, -1, 0}, 10.0f, all_layers, hit);
         }},
        {"raycast direction",
         [](Scene& s, float x) {
             RayHit hit;
             // Zero is in the list because a vector without length gives no direction to follow.
             return s.world.raycast({0, 5, 0}, {0, x, 0}, 10.0f, all_layers, hit);
         },
         {nan, inf, -inf, 0}},
        {"raycast length",
         [](Scene& s, float x) {
             RayHit hit;
             // This ray starts at y = 5 and points down at the scene, so with a usable length it
             // would hit and return true. Positive infinity is missing from the list because it is
             // allowed, as the last test shows.
             return s.world.raycast({0, 5, 0}, {0, -1, 0}, x, all_layers, hit);
         },
         {nan, -inf, -1}},
    };
}

TEST(InvalidInput, IsRefusedAndChangesNothing) {
    for (const BadCall& c : bad_calls()) {
        for (float value : c.values) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            // New scenes for each value, since a snapshot leaves its probes behind and one
            // accepted call would spoil the values after it.
            Scene touched, untouched;
            EXPECT_FALSE(c.call(touched, value));
            // Both scenes take the same further step inside after_a_step, so the bad call is the
            // one difference between them.
            EXPECT_TRUE(after_a_step(touched) == after_a_step(untouched));
        }
    }
}

// The arguments below are ordinary values, which leaves the dead handle as the reason for a
// refusal.
TEST(InvalidInput, StaleHandlesAreRefusedToo) {
    Scene s;
    BodyId body = s.body;
    ColliderId part = s.part;
    ASSERT_TRUE(s.world.destroy_body(body));
    EXPECT_FALSE(s.world.set_velocity(body, {1, 0, 0}));
    EXPECT_FALSE(s.world.add_force(body, {1, 0, 0}));
    EXPECT_FALSE(s.world.set_body_type(body, BodyType::Kinematic));
    // The collider was attached to the destroyed body, and its handle has gone stale along with
    // it.
    EXPECT_FALSE(s.world.set_trigger(part, true));
    EXPECT_FALSE(s.world.set_collider_enabled(part, false));
    // This query has no boolean to return, so for a stale collider it gives back the point it was
    // asked about.
    EXPECT_EQ(s.world.closest_point(part, {1, 2, 3}), glm::vec3(1, 2, 3));
}

// The same downward ray as in the length entry of the table. An infinite length means no limit,
// and the hit shows that it is handled as more than merely not refused.
TEST(InvalidInput, AnEndlessRayIsFine) {
    Scene s;
    RayHit hit;
    EXPECT_TRUE(s.world.raycast({0, 5, 0}, {0, -1, 0}, inf, all_layers, hit));
}

}  // namespace
}  // namespace engine::backend::physics::test
