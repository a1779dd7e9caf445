// Triggers meet the exact shapes: 0.01 short of a corner, an edge or a rounded end is a miss,
// 0.01 in is a hit, whatever the rotation, also for a part deep inside a body.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>

#include "physics_helpers.h"
#include "runtime/physics/backend/bullet_math.h"
#include "runtime/physics/backend/trigger_overlap.h"

namespace engine::backend::physics::test {
namespace {

const float diagonal = 1.0f / std::sqrt(3.0f);

struct OverlapCase {
    const char* name;
    ShapeDef zone;       // the static trigger, at the origin unturned
    ShapeDef part;       // on a kinematic body
    Pose part_pose;      // in the world
    bool meets;
};

glm::vec3 along(glm::vec3 direction, float length) { return glm::normalize(direction) * length; }

const OverlapCase overlap_cases[] = {
    // A cube turned 45° about Y reaches sqrt(0.5) along X; the zone's face is at x = 0.5.
    {"turned box short of a face", box(glm::vec3(0.5f)), box(glm::vec3(0.5f)),
     {{0.5f + std::sqrt(0.5f) + 0.01f, 0, 0}, about({0, 1, 0}, 45)}, false},
    {"turned box into a face", box(glm::vec3(0.5f)), box(glm::vec3(0.5f)),
     {{0.5f + std::sqrt(0.5f) - 0.01f, 0, 0}, about({0, 1, 0}, 45)}, true},
    // Turned 45° about Z and moved out along the diagonal past the zone's top edge, which its
    // lower face meets once the centres are 0.5 + 0.5 apart along the diagonal.
    {"face over an edge, apart", box(glm::vec3(0.5f)), box(glm::vec3(0.5f)),
     {{0.5f + 0.5f * std::sqrt(0.5f), 0.5f + 0.5f * std::sqrt(0.5f) + 0.01f, 0}, about({0, 0, 1}, 45)}, false},
    {"face over an edge, on it", box(glm::vec3(0.5f)), box(glm::vec3(0.5f)),
     {{0.5f + 0.5f * std::sqrt(0.5f), 0.5f + 0.5f * std::sqrt(0.5f) - 0.01f, 0}, about({0, 0, 1}, 45)}, true},
    {"sphere short of a corner", box(glm::vec3(0.5f)), sphere(0.3f),
     {glm::vec3(0.5f) + along({1, 1, 1}, 0.31f)}, false},
    {"sphere into a corner", box(glm::vec3(0.5f)), sphere(0.3f), {glm::vec3(0.5f) + along({1, 1, 1}, 0.29f)}, true},
    // A capsule lying along X, its rounded end pointing at the corner along the diagonal.
    {"capsule end short of a corner", box(glm::vec3(0.5f)), capsule(0.3f, 2.0f, Axis::X),
     {glm::vec3(0.5f) + along({1, 1, 1}, 0.31f) + glm::vec3(0.7f, 0, 0)}, false},
    {"capsule end into a corner", box(glm::vec3(0.5f)), capsule(0.3f, 2.0f, Axis::X),
     {glm::vec3(0.5f) + along({1, 1, 1}, 0.29f) + glm::vec3(0.7f, 0, 0)}, true},
    // Its side along an edge of the box: the core runs parallel to the edge at z = 0.5 + r.
    {"capsule side short of an edge", box(glm::vec3(0.5f)), capsule(0.3f, 4.0f, Axis::X), {{0, 0.5f, 0.81f}}, false},
    {"capsule side along an edge", box(glm::vec3(0.5f)), capsule(0.3f, 4.0f, Axis::X), {{0, 0.5f, 0.79f}}, true},
    // Two capsules crossing at right angles, their cores 0.5 apart where they cross.
    {"crossing capsules apart", capsule(0.25f, 3.0f, Axis::X), capsule(0.24f, 3.0f, Axis::Z), {{0.3f, 0.5f, -0.2f}},
     false},
    {"crossing capsules touching", capsule(0.25f, 3.0f, Axis::X), capsule(0.26f, 3.0f, Axis::Z),
     {{0.3f, 0.5f, -0.2f}}, true},
    {"capsule's end past a sphere", sphere(0.5f), capsule(0.2f, 1.4f, Axis::Y), {{0, 1.21f, 0}}, false},
    {"capsule's end in a sphere", sphere(0.5f), capsule(0.2f, 1.4f, Axis::Y), {{0, 1.19f, 0}}, true},
    {"spheres apart", sphere(0.5f), sphere(0.25f), {along({1, 2, 3}, 0.76f)}, false},
    {"spheres touching", sphere(0.5f), sphere(0.25f), {along({1, 2, 3}, 0.74f)}, true},
    {"box swallowed whole", box(glm::vec3(5.0f)), box(glm::vec3(0.1f)), {{1, 2, 3}, about({1, 1, 0}, 30)}, true},
    {"capsule swallowed whole", box(glm::vec3(5.0f)), capsule(0.1f, 1.0f, Axis::Z), {{1, 2, 3}}, true},
};

TEST(TriggerOverlap, FollowsTheExactShapes) {
    for (const OverlapCase& c : overlap_cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDef zone = collider(c.zone);
        zone.trigger = true;
        ColliderId trigger = w.create_collider(zone);
        BodyDef d = body_at(c.part_pose.position);
        d.pose.rotation = c.part_pose.rotation;
        d.type = BodyType::Kinematic;
        ColliderId part = w.create_collider(collider(c.part), w.create_body(d));
        w.step(step_length);
        int enters = 0;
        for (const TriggerEvent& e : w.events().triggers)
            enters += e.trigger == trigger && e.other == part && e.phase == TriggerPhase::Enter;
        EXPECT_EQ(enters, c.meets ? 1 : 0);
    }
}

TEST(TriggerOverlap, NamesThePartOfABodyThatMeetsIt) {
    PhysicsWorld w;
    ColliderDef zone = collider(box(glm::vec3(0.5f)), {{3, 0, 0}});
    zone.trigger = true;
    ColliderId trigger = w.create_collider(zone);
    BodyDef d = weightless_at({0, 0, 0});
    BodyId body = w.create_body(d);
    ColliderId near_part = w.create_collider(collider(sphere(0.4f), {{-1, 0, 0}}), body);
    ColliderId far_part = w.create_collider(collider(box(glm::vec3(0.4f)), {{1, 0, 0}}), body);
    w.step(step_length);
    EXPECT_TRUE(w.events().triggers.empty());
    w.set_pose(body, {{1.3f, 0, 0}});  // the box reaches x = 2.7, past the zone's face at 2.5
    w.step(step_length);
    ASSERT_EQ(w.events().triggers.size(), 1u);
    EXPECT_EQ(w.events().triggers[0].trigger, trigger);
    EXPECT_EQ(w.events().triggers[0].other, far_part);
    w.set_pose(body, {{4.0f, 0, 0}});  // now the sphere sits inside and the box is past it
    w.step(step_length);
    ASSERT_EQ(w.events().triggers.size(), 2u);
    EXPECT_EQ(w.events().triggers[0].phase, TriggerPhase::Enter);
    EXPECT_EQ(w.events().triggers[0].other, near_part);
    EXPECT_EQ(w.events().triggers[1].phase, TriggerPhase::Exit);
    EXPECT_EQ(w.events().triggers[1].other, far_part);
}

// Bullet's GJK on the shapes' cores (a box with no margin is its own core, a sphere's is its
// centre, a capsule's its segment) gives the distance to check every answer against.
std::unique_ptr<btConvexShape> bullet_shape(const ShapeDef& d) {
    switch (d.type) {
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ShapeType::Capsule:
            return std::make_unique<btCapsuleShape>(d.radius, d.height - 2.0f * d.radius);
        default: {
            auto box = std::make_unique<btBoxShape>(bt(d.half_extents));
            box->setMargin(0.0f);
            return box;
        }
    }
}

float rounding(const ShapeDef& d) { return d.type == ShapeType::Box ? 0.0f : d.radius; }

TEST(TriggerOverlap, AgreesWithBulletsDistanceOnRandomPoses) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<float> size(0.05f, 1.0f), place(-1.5f, 1.5f), turn(-1.0f, 1.0f);
    auto random_shape = [&](int kind) {
        if (kind == 0) return sphere(size(rng));
        if (kind == 1) return box({size(rng), size(rng), size(rng)});
        float r = size(rng);
        return capsule(r, 2.0f * r + 2.0f * size(rng), Axis::Y);
    };
    auto random_pose = [&] {
        glm::quat q = glm::normalize(glm::quat(turn(rng), turn(rng), turn(rng), turn(rng)));
        return btTransform(bt(q), btVector3(place(rng), place(rng), place(rng)));
    };
    int compared = 0, overlapping = 0;
    for (int kind_a = 0; kind_a < 3; ++kind_a) {
        for (int kind_b = 0; kind_b < 3; ++kind_b) {
            for (int i = 0; i < 1500; ++i) {
                ShapeDef a = random_shape(kind_a), b = random_shape(kind_b);
                btTransform pose_a = random_pose(), pose_b = random_pose();
                auto shape_a = bullet_shape(a), shape_b = bullet_shape(b);
                btGjkEpaSolver2::sResults r;
                bool apart = btGjkEpaSolver2::Distance(shape_a.get(), pose_a, shape_b.get(), pose_b, btVector3(1, 0, 0), r);
                float distance = apart ? r.distance - rounding(a) - rounding(b) : -1.0f;
                if (std::abs(distance) < 1.0e-3f) continue;  // too close to call for either
                float gap = separation(make_geometry(a), pose_a, make_geometry(b), pose_b);
                ASSERT_EQ(gap <= 0.0f, distance < 0.0f)
                    << "kinds " << kind_a << "/" << kind_b << " case " << i << ": GJK " << distance << ", ours " << gap;
                ++compared;
                overlapping += distance < 0.0f;
            }
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(overlapping, compared / 5);
    EXPECT_LT(overlapping, compared * 4 / 5);
}

}  // namespace
}  // namespace engine::backend::physics::test
