// Sphere overlaps, rays, bounds and nearest points against every kind of collider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_helpers.h"

namespace engine::backend::physics::test {
namespace {

constexpr int head = 9;
constexpr int torso = 10;
constexpr int ignore_raycast = 2;
constexpr LayerMask default_raycast_layers = ~layer_bit(ignore_raycast);

const glm::vec3 quad_vertices[] = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
// The two triangles share the edge from vertex 0 to vertex 2 and cover a 2 by 2 square at x = 0.
// Their winding faces them towards +X, so a ray travelling along +X meets them from the back.
const uint32_t quad_indices[] = {0, 1, 2, 0, 2, 3};

ShapeDef quad() {
    ShapeDef s;
    s.type = ShapeType::Mesh;
    s.vertices = quad_vertices;
    s.indices = quad_indices;
    return s;
}

// A shape posed so that its surface nearest the origin lies `gap` away along +X.
struct Placed {
    const char* name;
    ShapeDef shape;
    // A plain function pointer, so the lambdas in placed_shapes() cannot capture; the sizes in
    // each pose have to be kept in step with its shape by hand.
    Pose (*at)(float gap);
    // Set for the mesh and the plane; the tests then skip the owners that would put them on a
    // body.
    bool static_only;
};

std::vector<Placed> placed_shapes() {
    return {
        {"box", box(glm::vec3(0.5f)),
         [](float g) {
             return Pose{{g + 0.5f, 0, 0}};
         },
         false},
        {"turned box", box(glm::vec3(0.5f)),
         [](float g) {
             // Turned by 45 degrees, the cube points a vertical edge at the origin, 0.5 * sqrt(2)
             // = 0.707 from its centre. A gap of 0.19 therefore puts the centre at about x =
             // 0.897.
             return Pose{{g + 0.5f * std::sqrt(2.0f), 0, 0}, about({0, 1, 0}, 45)};
         },
         false},
        {"sphere", sphere(0.3f),
         [](float g) {
             return Pose{{g + 0.3f, 0, 0}};
         },
         false},
        {"capsule side", capsule(0.25f, 2.0f, Axis::Z),
         [](float g) {
             return Pose{{g + 0.25f, 0, 0}};
         },
         false},
        {"capsule tip", capsule(0.25f, 2.0f, Axis::X),
         [](float g) {
             // The height includes the rounded ends, so the tip lies half of 2.0 from the centre
             // and the radius is not added again.
             return Pose{{g + 1.0f, 0, 0}};
         },
         false},
        {"mesh", quad(),
         [](float g) {
             return Pose{{g, 0, 0}};
         },
         true},
        {"plane", plane(),
         [](float g) {
             // A quarter turn about Z takes the plane's normal from +Y to -X, so the solid side
             // starts at x = g and the origin stays outside it.
             return Pose{{g, 0, 0}, about({0, 0, 1}, 90)};
         },
         true},
    };
}

enum class Owner { Static, Trigger, CentredOnBody, OffsetOnBody };
constexpr Owner owners[] = {Owner::Static, Owner::Trigger, Owner::CentredOnBody, Owner::OffsetOnBody};
// Indexed by the value of an Owner, so the order has to follow the enum.
const char* owner_names[] = {"static", "trigger", "centred on a body", "offset on a body"};

bool on_body(Owner o) { return o == Owner::CentredOnBody || o == Owner::OffsetOnBody; }

// Turns a pose half way round the Y axis through the origin: the mirror side of a query.
Pose behind(const Pose& p) {
    // Position and rotation take the same turn, so the side that faced the origin still faces it
    // and the gap is kept: a sphere centred at x = 0.51 moves to x = -0.51.
    glm::quat half_turn = about({0, 1, 0}, 180);
    return {half_turn * p.position, half_turn * p.rotation};
}

// Gives the collider the same world pose whichever owner is chosen, so a test can expect the same
// answer for each. On a body, the pose is split between the body and the collider's local pose.
ColliderId place(PhysicsWorld& w, const ShapeDef& shape, const Pose& pose, Owner owner, int layer, uint64_t user) {
    ColliderDef def = collider(shape, pose, user);
    def.layer = layer;
    def.trigger = owner == Owner::Trigger;
    if (!on_body(owner)) return w.create_collider(def);
    BodyDef b = weightless_at(pose.position);
    if (owner == Owner::OffsetOnBody) {
        // One unit down for the body and one unit up for the collider cancel out at pose.position.
        // The rotation stays in the collider's local pose, which tests a part that is both shifted
        // and turned within its body.
        b.pose.position -= glm::vec3(0, 1, 0);
        def.pose.position = {0, 1, 0};
    } else {
        def.pose.position = {0, 0, 0};
        b.pose.rotation = pose.rotation;
        // The identity, as glm's constructor takes w first. The body carries the rotation now, and
        // leaving it here as well would apply it twice.
        def.pose.rotation = {1, 0, 0, 0};
    }
    return w.create_collider(def, w.create_body(b));
}

std::vector<uint64_t> users(const std::vector<ColliderHit>& hits) {
    std::vector<uint64_t> out;
    for (const ColliderHit& h : hits) out.push_back(h.user_id);
    return out;
}

TEST(SphereQuery, FindsWhatTouchesItOnTheMaskedLayersOnlyTriggersIncluded) {
    for (const Placed& shape : placed_shapes()) {
        for (Owner owner : owners) {
            if (shape.static_only && on_body(owner)) continue;
            SCOPED_TRACE(std::string(shape.name) + ", " + owner_names[static_cast<int>(owner)]);
            PhysicsWorld w;
            // Gaps of 0.19 and 0.21 lie on either side of the probe's radius of 0.2: user 1 is
            // touched by 0.01 and user 2, on the opposite side, is missed by 0.01.
            ColliderId near = place(w, shape.shape, shape.at(0.19f), owner, head, 1);
            place(w, shape.shape, behind(shape.at(0.21f)), owner, head, 2);
            // Surrounds the probe but sits on another layer, so the mask alone keeps it out of the
            // first answer.
            ColliderDef other = collider(sphere(0.5f), {}, 3);
            other.layer = torso;
            w.create_collider(other);
            // The probe of a punch: radius 0.2 on the layer "Head".
            std::vector<ColliderHit> hits;
            ASSERT_TRUE(w.overlap_sphere({0, 0, 0}, 0.2f, layer_bit(head), hits));
            ASSERT_EQ(users(hits), (std::vector<uint64_t>{1}));
            EXPECT_EQ(hits[0].collider, near);
            // The vector still holds the first answer. Expecting exactly 1 and 3 also checks that
            // a query replaces what was there.
            ASSERT_TRUE(w.overlap_sphere({0, 0, 0}, 0.2f, all_layers, hits));
            EXPECT_EQ(users(hits), (std::vector<uint64_t>{1, 3}));
        }
    }
}

TEST(SphereQuery, ReportsInCreationOrderWhateverSlotsWereReused) {
    PhysicsWorld w;
    ColliderId first = w.create_collider(collider(sphere(1.0f), {}, 1));
    w.create_collider(collider(sphere(1.0f), {}, 2));
    w.create_collider(collider(box(glm::vec3(1.0f)), {}, 3));
    // Frees a slot that the capsule created below may take over. The capsule must still be
    // reported last, after 2 and 3.
    w.destroy_collider(first);
    w.create_collider(collider(capsule(0.5f, 2.0f, Axis::Y), {}, 4), w.create_body(body_at({0, 0, 0})));
    std::vector<ColliderHit> hits;
    ASSERT_TRUE(w.overlap_sphere({0, 0, 0}, 0.2f, all_layers, hits));
    EXPECT_EQ(users(hits), (std::vector<uint64_t>{2, 3, 4}));
}

TEST(Raycast, HitsASurfaceWithinItsLengthAndNotBeyond) {
    // The reach probe of a melee enemy: 2.8 units forward.
    for (const Placed& shape : placed_shapes()) {
        // Triggers are left out because rays pass through them, which the next test checks.
        for (Owner owner : {Owner::Static, Owner::CentredOnBody, Owner::OffsetOnBody}) {
            if (shape.static_only && on_body(owner)) continue;
            SCOPED_TRACE(std::string(shape.name) + ", " + owner_names[static_cast<int>(owner)]);
            // Two worlds, because in a shared one the target at 2.5 would stop the ray before it
            // could show whether the one at 3.0 is out of reach.
            PhysicsWorld close, far;
            ColliderId target = place(close, shape.shape, shape.at(2.5f), owner, 0, 7);
            place(far, shape.shape, shape.at(3.0f), owner, 0, 7);
            RayHit hit;
            ASSERT_TRUE(close.raycast({0, 0, 0}, {1, 0, 0}, 2.8f, default_raycast_layers, hit));
            EXPECT_EQ(hit.collider, target);
            EXPECT_EQ(hit.user_id, 7u);
            EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
            EXPECT_NEAR(glm::distance(hit.point, glm::vec3(2.5f, 0, 0)), 0.0f, 1e-4f);
            // The turned box is struck on its edge, where either face's normal is 45 degrees off
            // the ray: cos 45 = 0.707, just above the limit. The mesh must report a normal against
            // the ray although its winding faces the other way.
            EXPECT_GT(glm::dot(hit.normal, glm::vec3(-1, 0, 0)), 0.7f);
            EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
            EXPECT_FALSE(far.raycast({0, 0, 0}, {1, 0, 0}, 2.8f, default_raycast_layers, hit));
        }
    }
}

TEST(Raycast, PassesTriggersMaskedLayersAndWhatSurroundsItsOrigin) {
    PhysicsWorld w;
    ColliderId target = w.create_collider(collider(box(glm::vec3(0.5f)), {{3.0f, 0, 0}}, 1));
    ColliderDef ignored = collider(box(glm::vec3(0.5f)), {{1.5f, 0, 0}}, 2);
    ignored.layer = ignore_raycast;
    ColliderId ignored_box = w.create_collider(ignored);
    ColliderDef zone = collider(box(glm::vec3(0.5f)), {{0.7f, 0, 0}}, 3);
    zone.trigger = true;
    w.create_collider(zone);
    w.create_collider(collider(sphere(0.3f), {}, 4));  // around the origin
    RayHit hit;
    // The direction has length 2, yet the distance must come out in world units: the target's near
    // face is at 3.0 - 0.5 = 2.5.
    ASSERT_TRUE(w.raycast({0, 0, 0}, {2, 0, 0}, 10.0f, default_raycast_layers, hit));
    EXPECT_EQ(hit.collider, target);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // With the mask lifted, the box at 1.5 is the first hit. The trigger and the sphere around the
    // origin are still passed, so it is not the mask that hides them.
    ASSERT_TRUE(w.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, all_layers, hit));
    EXPECT_EQ(hit.collider, ignored_box);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, layer_bit(5), hit));
}

TEST(Queries, SeeBodiesWhereTheLastStepLeftThem) {
    // Struck in the step, the ball ends far from where Bullet expected it at the step's start.
    PhysicsWorld w;
    BodyDef still = weightless_at({0, 0, 0});
    BodyId ball = w.create_body(still);
    ColliderId ball_part = w.create_collider(collider(sphere(0.5f)), ball);
    BodyDef striker = weightless_at({-1.0f, 0, 0});
    // Covers 50 * 0.02 = 1.0 in one step, while the two spheres already touch at the start, their
    // centres 1.0 apart with radii of 0.5.
    striker.velocity = {50.0f, 0, 0};
    w.create_collider(collider(sphere(0.5f)), w.create_body(striker));
    w.step(step_length);
    float x = w.pose(ball).position.x;
    // Makes sure the probe below can tell old from new: it begins at x + 0.35, beyond 0.65, where
    // a ball still at the origin would end at 0.5.
    ASSERT_GT(x, 0.3f);
    std::vector<ColliderHit> hits;
    w.overlap_sphere({x + 0.45f, 0, 0}, 0.1f, all_layers, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, ball_part);
    RayHit hit;
    // Cast from the far side, so the ball is met before the striker behind it.
    ASSERT_TRUE(w.raycast({x + 5.0f, 0, 0}, {-1, 0, 0}, 10.0f, all_layers, hit));
    EXPECT_EQ(hit.collider, ball_part);
    EXPECT_NEAR(hit.point.x, x + 0.5f, 1e-4f);
}

TEST(Queries, SeeATeleportAtOnce) {
    PhysicsWorld w;
    BodyId body = w.create_body(body_at({0, 0, 0}));
    w.create_collider(collider(sphere(0.5f)), body);
    // No step follows before the query, so the move itself has to reach what overlaps look at.
    w.set_pose(body, {{0, 0, 40.0f}});
    std::vector<ColliderHit> hits;
    w.overlap_sphere({0, 0, 40.0f}, 0.1f, all_layers, hits);
    EXPECT_EQ(hits.size(), 1u);
}

struct GeometryCase {
    const char* name;
    ShapeDef shape;
    Pose pose;
    glm::vec3 point;
    glm::vec3 closest;
    Aabb bounds;
};

TEST(ColliderGeometry, NearestPointsAndWorldBounds) {
    const float diagonal = 0.5f * std::sqrt(2.0f);
    // A point outside goes to the nearest surface: the first box is centred at x = 1 with half
    // extent 1, so x = 5 becomes 2. A point inside comes back unchanged.
    const GeometryCase cases[] = {
        {"box outside", box({1, 0.5f, 0.25f}), {{1, 2, 3}}, {5, 2, 3}, {2, 2, 3}, {{0, 1.5f, 2.75f}, {2, 2.5f, 3.25f}}},
        {"box inside",
         box({1, 0.5f, 0.25f}),
         {{1, 2, 3}},
         {1.5f, 2, 3},
         {1.5f, 2, 3},
         {{0, 1.5f, 2.75f}, {2, 2.5f, 3.25f}}},
        {"turned box",
         box(glm::vec3(0.5f)),
         {{0, 0, 0}, about({0, 1, 0}, 45)},
         {2, 0, 0},
         {diagonal, 0, 0},
         {{-diagonal, -0.5f, -diagonal}, {diagonal, 0.5f, diagonal}}},
        {"sphere", sphere(1.0f), {{0, 1, 0}}, {0, 3, 0}, {0, 2, 0}, {{-1, 0, -1}, {1, 2, 1}}},
        {"capsule end",
         capsule(0.5f, 3.0f, Axis::X),
         {},
         {4, 0, 0},
         {1.5f, 0, 0},
         {{-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}}},
        {"capsule side",
         capsule(0.5f, 3.0f, Axis::X),
         {},
         {0.3f, 2, 0},
         {0.3f, 0.5f, 0},
         {{-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}}},
        {"mesh", quad(), {{0, 0, 0}}, {2, 3, 0}, {0, 1, 0}, {{0, -1, -1}, {0, 1, 1}}},
        {"mesh face", quad(), {{1, 0, 0}}, {-2, 0.5f, 0.25f}, {1, 0.5f, 0.25f}, {{1, -1, -1}, {1, 1, 1}}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderId id = w.create_collider(collider(c.shape, c.pose));
        EXPECT_LT(glm::distance(w.closest_point(id, c.point), c.closest), 1e-4f);
        Aabb b = w.bounds(id);
        // The tolerance leaves no room for a collision margin: the flat mesh must have the same x
        // in both corners.
        EXPECT_LT(glm::distance(b.min, c.bounds.min), 1e-4f);
        EXPECT_LT(glm::distance(b.max, c.bounds.max), 1e-4f);
    }
}

TEST(ColliderGeometry, PlaneIsSolidBelowItsSurface) {
    PhysicsWorld w;
    ColliderId ground = w.create_collider(collider(plane(), {{0, 1, 0}}));
    EXPECT_LT(glm::distance(w.closest_point(ground, {3, 4, 1}), glm::vec3(3, 1, 1)), 1e-5f);
    // Compared exactly, since a point below the surface is inside the solid and must come back
    // untouched.
    EXPECT_EQ(w.closest_point(ground, {3, -4, 1}), glm::vec3(3, -4, 1));
    std::vector<ColliderHit> hits;
    w.overlap_sphere({0, -50, 0}, 0.1f, all_layers, hits);
    EXPECT_EQ(hits.size(), 1u);
}

TEST(ColliderGeometry, AttachedBoundsFollowTheBody) {
    PhysicsWorld w;
    BodyId body = w.create_body(body_at({5, 0, 0}));
    ColliderId part = w.create_collider(collider(sphere(0.5f), {{0, 1, 0}}), body);
    EXPECT_LT(glm::distance(w.bounds(part).min, glm::vec3(4.5f, 0.5f, -0.5f)), 1e-5f);
    w.set_pose(body, {{0, 0, 0}, about({0, 0, 1}, 90)});  // the offset now points along -X
    // Centre (-1, 0, 0) plus the radius of 0.5 on each axis, again read without a step in between.
    EXPECT_LT(glm::distance(w.bounds(part).max, glm::vec3(-0.5f, 0.5f, 0.5f)), 1e-5f);
    EXPECT_LT(glm::distance(w.collider_world_pose(part).position, glm::vec3(-1, 0, 0)), 1e-5f);
}

}  // namespace
}  // namespace engine::backend::physics::test
