// Collision and trigger events of each step.
#include <gtest/gtest.h>

#include <vector>

#include "physics_helpers.h"

namespace engine::backend::physics::test {
namespace {

// Checks which events PhysicsWorld reports for a step, in which order, and which colliders they
// name. events() describes the latest step, so tests that follow a longer run add up or collect
// events after every step. The two helpers filter by pair: this one needs the trigger and the
// other collider in their proper roles and keeps the reported order, while collisions_between
// accepts a pair either way round. The trigger tests come first, then the collision tests, and the
// last test runs two worlds side by side to show that the same calls give the same events.
std::vector<TriggerPhase> phases_between(const StepEvents& events, ColliderId trigger, ColliderId other) {
    std::vector<TriggerPhase> out;
    for (const TriggerEvent& e : events.triggers)
        if (e.trigger == trigger && e.other == other) out.push_back(e.phase);
    return out;
}

// Either order counts, so callers need not know which collider is the older one. An event matching
// both conditions still adds just one.
int collisions_between(const StepEvents& events, ColliderId a, ColliderId b) {
    int n = 0;
    for (const CollisionEnter& e : events.collisions) n += (e.a == a && e.b == b) || (e.a == b && e.b == a);
    return n;
}

TEST(TriggerEvents, EnterStayExitInOrderForABodyPassingThrough) {
    PhysicsWorld w;
    ColliderDef zone = collider(box(glm::vec3(0.5f)), {}, 100);
    zone.trigger = true;
    ColliderId trigger = w.create_collider(zone);
    BodyDef d = weightless_at({-2, 0, 0}, 7);
    // At 0.02 s a step this is 0.1 units a step: from x = -2 the ball reaches the zone's edge
    // after about 14 steps and is at x = 4 after 60, well clear, so the whole passage is seen.
    d.velocity = {5, 0, 0};
    BodyId body = w.create_body(d);
    ColliderId ball = w.create_collider(collider(sphere(0.1f), {}, 200), body);

    std::vector<TriggerPhase> seen;
    for (int i = 0; i < 60; ++i) {
        w.step(step_length);
        for (const TriggerEvent& e : w.events().triggers) {
            ASSERT_EQ(e.trigger, trigger);
            ASSERT_EQ(e.other, ball);
            EXPECT_EQ(e.trigger_user, 100u);
            EXPECT_EQ(e.other_user, 200u);
            seen.push_back(e.phase);
        }
    }
    // Needed before front() and back(), which are undefined on an empty list, and it makes sure at
    // least one stay lies between enter and exit.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), TriggerPhase::Enter);
    EXPECT_EQ(seen.back(), TriggerPhase::Exit);
    // Skips the first and last entries, already checked as enter and exit.
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], TriggerPhase::Stay);
    // Inside while its centre moves through 1.2 units at 5 per second: about twelve steps.
    EXPECT_NEAR(static_cast<float>(seen.size() - 1), 1.2f / 5.0f / step_length, 2.0f);
    EXPECT_EQ(w.velocity(body), glm::vec3(5, 0, 0));  // a trigger pushes nothing
    EXPECT_TRUE(w.events().collisions.empty());
}

TEST(TriggerEvents, OfOneStepComeEntersThenStaysThenExits) {
    PhysicsWorld w;
    auto zone_at = [&](float x) {
        ColliderDef zone = collider(box(glm::vec3(0.5f)), {{x, 0, 0}});
        zone.trigger = true;
        return w.create_collider(zone);
    };
    // Created so that pair order alone would give stay, exit, enter.
    ColliderId kept = zone_at(-10), left = zone_at(0), entered = zone_at(10);
    BodyDef d = weightless_at({-10, 0, 0});
    ColliderId sitter = w.create_collider(collider(sphere(0.1f)), w.create_body(d));
    d.pose.position = {0, 0, 0};
    BodyId mover = w.create_body(d);
    ColliderId traveller = w.create_collider(collider(sphere(0.1f)), mover);
    // The first step puts the sitter in one zone and the traveller in another, so that the next
    // step has something to continue and something to end.
    w.step(step_length);
    // Moved in a single jump between steps, the traveller leaves one zone and enters another
    // within the same step, which gives all three phases at once.
    w.set_pose(mover, {{10, 0, 0}});
    w.step(step_length);
    const std::vector<TriggerEvent>& e = w.events().triggers;
    // Exactly three also shows that the enters of the first step are gone from the list.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].phase, TriggerPhase::Enter);
    EXPECT_EQ(e[0].trigger, entered);
    EXPECT_EQ(e[0].other, traveller);
    EXPECT_EQ(e[1].phase, TriggerPhase::Stay);
    EXPECT_EQ(e[1].trigger, kept);
    EXPECT_EQ(e[1].other, sitter);
    EXPECT_EQ(e[2].phase, TriggerPhase::Exit);
    EXPECT_EQ(e[2].trigger, left);
    EXPECT_EQ(e[2].other, traveller);
}

enum class Mover { Static, Kinematic, Dynamic };

struct TriggerPairCase {
    const char* name;
    bool trigger_on_body;  // the moving side carries the trigger
    Mover mover;
    bool expect_events;
};

TEST(TriggerEvents, NeedABodyOnEitherSide) {
    const TriggerPairCase cases[] = {
        {"static zone, dynamic ball", false, Mover::Dynamic, true},
        {"static zone, kinematic ball", false, Mover::Kinematic, true},
        {"trigger on a dynamic body, static wall", true, Mover::Dynamic, true},
        {"trigger on a kinematic body, static wall", true, Mover::Kinematic, true},
        {"static zone, static wall", false, Mover::Static, false},
    };
    for (const TriggerPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDef still = collider(box(glm::vec3(0.5f)));
        // Exactly one of the two sides is a trigger in each case.
        still.trigger = !c.trigger_on_body;
        ColliderId fixed = w.create_collider(still);
        ColliderDef moving = collider(sphere(0.2f), {{-1.5f, 0, 0}});
        moving.trigger = c.trigger_on_body;
        BodyId body;
        if (c.mover != Mover::Static) {
            BodyDef d = weightless_at({-1.5f, 0, 0});
            d.type = c.mover == Mover::Kinematic ? BodyType::Kinematic : BodyType::Dynamic;
            body = w.create_body(d);
            // The body now carries the starting position. Left in place, the collider's offset
            // would be added to it and start the ball at x = -3.
            moving.pose = {};
        }
        // In the static case the body handle is still a default one, and the collider is made
        // without a body at its own pose.
        ColliderId mover = w.create_collider(moving, body);
        int enters = 0;
        for (int i = 1; i <= 30; ++i) {
            if (c.mover == Mover::Dynamic) w.set_velocity(body, {5, 0, 0});
            // Kinematic and dynamic movers follow the same path: 0.1 units a step takes either
            // from x = -1.5 to 1.5 in 30 steps, through the box and out again.
            if (c.mover == Mover::Kinematic) w.move_to(body, {{-1.5f + 0.1f * i, 0, 0}});
            w.step(step_length);
            ColliderId trigger = c.trigger_on_body ? mover : fixed, other = c.trigger_on_body ? fixed : mover;
            // Stays and exits are passed over, so one crossing adds 1 however many steps it lasts.
            for (TriggerPhase p : phases_between(w.events(), trigger, other)) enters += p == TriggerPhase::Enter;
        }
        EXPECT_EQ(enters, c.expect_events ? 1 : 0);
    }
}

TEST(TriggerEvents, TwoTriggersMeetWhenOneHasABody) {
    PhysicsWorld w;
    ColliderDef zone = collider(box(glm::vec3(0.5f)));
    zone.trigger = true;
    ColliderId fixed = w.create_collider(zone);
    BodyDef d = weightless_at({0, 0, 0});
    ColliderDef sensor = collider(sphere(0.2f));
    sensor.trigger = true;
    ColliderId moving = w.create_collider(sensor, w.create_body(d));
    w.step(step_length);
    // Both sides are triggers, and the pair is looked up with the older one, the zone without a
    // body, in the trigger role.
    EXPECT_EQ(phases_between(w.events(), fixed, moving), std::vector<TriggerPhase>{TriggerPhase::Enter});
}

const glm::vec3 ground_vertices[] = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
// Both triangles face up: for the first, (v2 - v0) x (v1 - v0) = (20, 0, 20) x (20, 0, 0) = (0,
// 400, 0). Their shared edge, from vertex 0 to vertex 2, runs through the origin, so the ball
// lands right on the seam and must still enter once.
const uint32_t ground_indices[] = {0, 2, 1, 0, 3, 2};

// Grounds whose top is at y = 0.
ColliderId make_ground(PhysicsWorld& w, ShapeType type) {
    // All grounds carry user id 1, which the test below expects in its events. Any type other than
    // box or mesh ends up as the plane.
    if (type == ShapeType::Box) return add_floor(w, 1);
    ShapeDef shape = plane();
    if (type == ShapeType::Mesh) {
        shape.type = ShapeType::Mesh;
        shape.vertices = ground_vertices;
        shape.indices = ground_indices;
    }
    return w.create_collider(collider(shape, {}, 1));
}

TEST(CollisionEvents, EnterReportsPointsOnTheSurfaceOnce) {
    for (ShapeType ground_type : {ShapeType::Box, ShapeType::Plane, ShapeType::Mesh}) {
        SCOPED_TRACE(static_cast<int>(ground_type));
        PhysicsWorld w;
        ColliderId ground = make_ground(w, ground_type);
        BodyId body = w.create_body(body_at({0, 2, 0}, 50));
        // The body was given user id 50 and this collider 2; the event has to report the
        // collider's.
        ColliderId ball = w.create_collider(collider(sphere(0.5f), {}, 2), body);
        int enters = 0;
        for (int i = 0; i < 150; ++i) {
            w.step(step_length);
            for (const CollisionEnter& e : w.events().collisions) {
                ++enters;
                EXPECT_EQ(e.a, ground);  // the older collider comes first
                EXPECT_EQ(e.b, ball);
                EXPECT_EQ(e.a_user, 1u);
                EXPECT_EQ(e.b_user, 2u);
                // The ground was created without a body, so its side of the event holds a null
                // body handle.
                EXPECT_TRUE(e.body_a.is_null());
                EXPECT_EQ(e.body_b, body);
                ASSERT_FALSE(e.contacts.empty());
                for (const ContactPoint& p : e.contacts) {
                    // Midway between the ground's top and the ball's bottom, less than a step apart.
                    EXPECT_NEAR(p.point.y, p.separation / 2.0f, 1e-3f);
                    // The ball lands at about 5.4 units a second, or 0.11 a step, so the gap or
                    // overlap when contact is first reported stays under 6 x 0.02 = 0.12.
                    EXPECT_LT(std::abs(p.separation), 6.0f * step_length);
                    EXPECT_NEAR(p.point.x, 0.0f, 1e-3f);
                    EXPECT_NEAR(p.point.z, 0.0f, 1e-3f);
                    EXPECT_GT(glm::dot(p.normal, glm::vec3(0, -1, 0)), 0.999f);  // from the ball to the ground
                }
                // The ground minus the falling ball, as they met: about sqrt(2 g h) upwards.
                EXPECT_NEAR(e.relative_velocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.3f);
            }
        }
        // The ball rests on the ground for most of the 150 steps, and that lasting contact must
        // not be reported as a new one.
        EXPECT_EQ(enters, 1);
        EXPECT_NEAR(w.pose(body).position.y, 0.5f, 0.02f);
    }
}

TEST(CollisionEvents, NameTheTouchingPartOfABody) {
    PhysicsWorld w;
    BodyId body = w.create_body(body_at({0, 1, 0}));
    ColliderId left = w.create_collider(collider(box(glm::vec3(0.25f)), {{-1, 0, 0}}, 1), body);
    ColliderId right = w.create_collider(collider(box(glm::vec3(0.25f)), {{1, 0, 0}}, 2), body);
    // The stone's top is at y = 0.5 and the right part's bottom starts at 0.75, so a short fall
    // brings the two together while nothing lies under the left part.
    ColliderId step_stone = w.create_collider(collider(box(glm::vec3(0.25f)), {{1, 0.25f, 0}}, 3));
    int enters = 0;
    // Stops after the first step with an enter, so events() still holds that step for the check on
    // the left part at the end.
    for (int i = 0; i < 40 && enters == 0; ++i) {
        w.step(step_length);
        for (const CollisionEnter& e : w.events().collisions) {
            ++enters;
            EXPECT_EQ(e.a, right);
            EXPECT_EQ(e.b, step_stone);
            ASSERT_FALSE(e.contacts.empty());
            for (const ContactPoint& p : e.contacts) {
                EXPECT_NEAR(p.point.y, 0.5f + p.separation / 2.0f, 1e-3f);
                // The normal points from b to a. Here a is the right part, which is older than the
                // stone, so it points up; in the ground test above a is the ground, so it points
                // down.
                EXPECT_GT(p.normal.y, 0.999f);  // from the stone up into the right part
            }
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(collisions_between(w.events(), left, step_stone), 0);
}

TEST(CollisionEvents, NeedADynamicBody) {
    PhysicsWorld w;
    ColliderId ground = add_floor(w);
    // A half extent of 0.5 at y = 0.5 puts the crate's bottom exactly on the floor, so the pair
    // touches from the start and what keeps it silent is the lack of a dynamic body.
    BodyDef kinematic = body_at({0, 0.5f, 0});
    kinematic.type = BodyType::Kinematic;
    BodyId crate = w.create_body(kinematic);
    ColliderId crate_box = w.create_collider(collider(box(glm::vec3(0.5f))), crate);
    kinematic.pose.position.x = 0.995f;  // beside it, just touching
    BodyId other_crate = w.create_body(kinematic);
    ColliderId other_box = w.create_collider(collider(box(glm::vec3(0.5f))), other_crate);
    run(w, 5);
    EXPECT_EQ(collisions_between(w.events(), ground, crate_box), 0);
    int enters = 0;
    // Made dynamic, the crate meets the ground and the other, still kinematic, crate.
    ASSERT_TRUE(w.set_body_type(crate, BodyType::Dynamic));
    for (int i = 0; i < 5; ++i) {
        w.step(step_length);
        // Both pairs are already touching, so five steps are plenty. Each should enter once, 1 + 1
        // = 2, and a repeat in a later step would push the sum over.
        enters +=
            collisions_between(w.events(), ground, crate_box) + collisions_between(w.events(), other_box, crate_box);
    }
    EXPECT_EQ(enters, 2);
}

TEST(CollisionEvents, ARestingBodyEntersOnceThoughItSleepsAndItsGroundIsRefiltered) {
    PhysicsWorld w;
    ColliderId ground = add_floor(w);
    BodyId body = w.create_body(body_at({0, 0.5f, 0}));
    ColliderId crate = w.create_collider(collider(box(glm::vec3(0.5f))), body);
    int enters = 0;
    // Adds to the one total across all calls, so an enter in any later stretch shows up in the
    // final count.
    auto count = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            w.step(step_length);
            enters += collisions_between(w.events(), ground, crate);
        }
    };
    // About four seconds, time for the crate to settle and fall asleep; the rest of the test
    // depends on it sleeping.
    count(200);
    ASSERT_TRUE(w.is_sleeping(body));
    ASSERT_TRUE(w.set_layer(ground, 4));  // still collides, but Bullet builds its pairs anew
    ASSERT_TRUE(w.set_layers_collide(4, 5, false));
    count(10);
    // Steps are counted both before and after waking, because a rebuilt pair could be taken for a
    // new contact at either point.
    w.wake(body);
    count(10);
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(w.pose(body).position.y, 0.5f, 0.02f);
}

TEST(StepEvents, AreIdenticalForTheSameCalls) {
    auto build = [](PhysicsWorld& w) {
        std::vector<BodyId> bodies;
        add_floor(w, 1);
        ColliderDef zone = collider(box({3, 1, 3}), {{0, 1, 0}}, 2);
        zone.trigger = true;
        w.create_collider(zone);
        for (int i = 0; i < 24; ++i) {
            // Starting heights run from 1 to 14.8, and the highest needs about 1.7 of the 3
            // seconds to fall, so new contacts and zone crossings keep coming through much of the
            // run.
            BodyId b = w.create_body(body_at({(i % 5) * 0.9f - 2.0f, 1.0f + i * 0.6f, (i % 3) * 0.7f}, 10 + i));
            w.create_collider(collider(i % 2 ? sphere(0.4f) : box(glm::vec3(0.35f)), {}, 100 + i), b);
            w.add_impulse(b, {0.3f * (i % 4), 0, -0.2f * (i % 3)});
            bodies.push_back(b);
        }
        return bodies;
    };
    PhysicsWorld one, two;
    std::vector<BodyId> bodies = build(one);
    // Equal handles from equal calls are part of the promise, and they let the final loop use
    // handles from the first world to ask the second.
    ASSERT_EQ(build(two), bodies);
    for (int i = 0; i < 150; ++i) {
        one.step(step_length);
        two.step(step_length);
        const StepEvents &a = one.events(), &b = two.events();
        // Sizes are checked first because the loop below indexes both lists by the first one's
        // length.
        ASSERT_EQ(a.collisions.size(), b.collisions.size()) << "step " << i;
        for (size_t k = 0; k < a.collisions.size(); ++k) {
            ASSERT_EQ(a.collisions[k].a_user, b.collisions[k].a_user);
            ASSERT_EQ(a.collisions[k].b_user, b.collisions[k].b_user);
            ASSERT_EQ(a.collisions[k].contacts.size(), b.collisions[k].contacts.size());
            for (size_t p = 0; p < a.collisions[k].contacts.size(); ++p)
                ASSERT_EQ(a.collisions[k].contacts[p].point, b.collisions[k].contacts[p].point);
        }
        ASSERT_EQ(a.triggers.size(), b.triggers.size()) << "step " << i;
        for (size_t k = 0; k < a.triggers.size(); ++k) {
            ASSERT_EQ(a.triggers[k].phase, b.triggers[k].phase);
            ASSERT_EQ(a.triggers[k].other_user, b.triggers[k].other_user);
        }
        // Sorted by pair: the older collider of each pair, then the younger.
        for (size_t k = 1; k < a.collisions.size(); ++k) {
            // User ids rise in order of creation here: floor 1, zone 2, then 100 and up. Comparing
            // them therefore compares age, and the strict less-than also rules out the same pair
            // twice in a step.
            auto key = [](const CollisionEnter& e) { return std::pair(e.a_user, e.b_user); };
            EXPECT_LT(key(a.collisions[k - 1]), key(a.collisions[k]));
        }
    }
    for (BodyId id : bodies) {
        // Exact equality, with no tolerance: after 150 steps the smallest difference in the order
        // of work would have grown into the poses.
        ASSERT_EQ(one.pose(id).position, two.pose(id).position);
        ASSERT_EQ(one.pose(id).rotation, two.pose(id).rotation);
    }
}

}  // namespace
}  // namespace engine::backend::physics::test
