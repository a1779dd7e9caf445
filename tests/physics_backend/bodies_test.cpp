// How bodies move: kinds, gravity, forces, impulses, torques, drag, locked axes, moves.
#include <gtest/gtest.h>

#include "physics_helpers.h"

namespace engine::backend::physics::test {
namespace {

// With gravity and angular drag off, the body's spin and speed come from what the test applies.
// The mass is left at its default, which the inertia figures in the tests below take to be 1.
BodyId floating_box(PhysicsWorld& w, glm::vec3 half_extents, Pose pose = {}) {
    BodyDef d;
    d.pose = pose;
    d.gravity = false;
    d.angular_drag = 0.0f;
    BodyId body = w.create_body(d);
    w.create_collider(collider(box(half_extents)), body);
    return body;
}

// A unit box left on the floor until it sleeps.
BodyId box_at_rest_on_floor(PhysicsWorld& w) {
    // The box's centre at y = 0.5 puts its underside on the floor at once, so the 200 steps are
    // spent settling, not falling. The sleep check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    add_floor(w);
    BodyId body = w.create_body(body_at({0, 0.5f, 0}));
    w.create_collider(collider(box(glm::vec3(0.5f))), body);
    run(w, 200);
    EXPECT_TRUE(w.is_sleeping(body));
    return body;
}

TEST(Bodies, KinematicIgnoresForcesAndOnceDynamicTakesImpulseOverMass) {
    PhysicsWorld w;
    BodyDef d = body_at({0, 1, 0});
    d.type = BodyType::Kinematic;
    d.mass = 2.0f;
    BodyId body = w.create_body(d);
    w.create_collider(collider(box(glm::vec3(0.5f))), body);
    // The calls report success on a kinematic body although they have no effect on it, so a caller
    // cannot tell from the result whether the body will move.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(w.add_force(body, {100, 0, 0}));
        EXPECT_TRUE(w.add_impulse(body, {0, 50, 0}));
        EXPECT_TRUE(w.add_torque(body, {0, 0, 30}));
        w.step(step_length);
    }
    EXPECT_EQ(w.pose(body).position, glm::vec3(0, 1, 0));
    EXPECT_EQ(w.pose(body).rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(w.velocity(body), glm::vec3(0));

    // The velocity is read again after the switch and again after the mass change, so each check
    // sees one impulse alone. With j = (3, 0, -4) the change is (1.5, 0, -2) at mass 2 and (0.75,
    // 0, -1) at mass 4, and it shows without a step.
    ASSERT_TRUE(w.set_body_type(body, BodyType::Dynamic));
    glm::vec3 before = w.velocity(body);
    const glm::vec3 j{3, 0, -4};
    ASSERT_TRUE(w.add_impulse(body, j));
    EXPECT_LT(glm::distance(w.velocity(body) - before, j / 2.0f), 1e-5f);

    ASSERT_TRUE(w.set_mass(body, 4.0f));
    before = w.velocity(body);
    w.add_impulse(body, j);
    EXPECT_LT(glm::distance(w.velocity(body) - before, j / 4.0f), 1e-5f);
}

TEST(Bodies, ForcesActDuringTheNextStepOnly) {
    PhysicsWorld w;
    BodyId body = floating_box(w, glm::vec3(0.5f));
    w.set_mass(body, 2.0f);
    w.add_force(body, {4, 0, 0});
    w.add_force(body, {4, 0, 0});  // forces add up
    // Forces are only collected here; the velocity changes when the world steps.
    EXPECT_EQ(w.velocity(body), glm::vec3(0));
    w.step(step_length);
    EXPECT_NEAR(w.velocity(body).x, 8.0f / 2.0f * step_length, 1e-6f);
    w.step(step_length);
    // Same speed as after the first step: the collected force was dropped once used. Had it
    // stayed, the speed would have doubled.
    EXPECT_NEAR(w.velocity(body).x, 8.0f / 2.0f * step_length, 1e-6f);
}

struct TorqueCase {
    const char* name;
    Frame frame;
    glm::vec3 spin_axis;  // in the world
};

// The quarter turn about Z carries the box's own X axis onto the world's Y. The same torque (1, 0,
// 0) therefore has to spin the box about world Y in the local frame and about world X in the world
// frame.
TEST(Bodies, TorqueSpinsAboutTheAxisOfItsFrame) {
    // Turned so that the body's own X axis points up the world's Y.
    const Pose turned{{0, 0, 0}, about({0, 0, 1}, 90)};
    const TorqueCase cases[] = {{"local", Frame::Local, {0, 1, 0}}, {"world", Frame::World, {1, 0, 0}}};
    for (const TorqueCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        BodyId body = floating_box(w, {0.5f, 0.3f, 0.2f}, turned);
        ASSERT_TRUE(w.add_torque(body, {1, 0, 0}, c.frame));
        w.step(step_length);
        glm::vec3 spin = w.angular_velocity(body);
        EXPECT_GT(glm::dot(glm::normalize(spin), c.spin_axis), 0.9999f);
        // About the box's long axis: I = m (0.3^2 + 0.2^2) / 3.
        if (c.frame == Frame::Local) {
            // One step of unit torque gives step_length / I, with I = 0.13 / 3, about 0.043, for
            // mass 1. The world case turns about another axis of the box, with a different
            // inertia, so this figure does not hold there.
            EXPECT_NEAR(glm::length(spin), step_length / (0.13f / 3.0f), 1e-3f);
        }
        // In both cases the torque lies along one of the box's principal axes, so the free spin
        // must keep its direction over further steps.
        run(w, 20);
        EXPECT_GT(glm::dot(glm::normalize(w.angular_velocity(body)), c.spin_axis), 0.9999f);
    }
}

TEST(Bodies, TorqueImpulseInTheLocalFrameSpinsAtOnce) {
    PhysicsWorld w;
    BodyId body = floating_box(w, glm::vec3(0.5f), {{0, 0, 0}, about({0, 1, 0}, 90)});  // local X is world -Z
    ASSERT_TRUE(w.add_torque_impulse(body, {1, 0, 0}, Frame::Local));
    glm::vec3 spin = w.angular_velocity(body);
    EXPECT_GT(glm::dot(glm::normalize(spin), glm::vec3(0, 0, -1)), 0.9999f);
    // No step has run: an impulse changes the spin at once. For a unit cube of mass 1, I = (0.25 +
    // 0.25) / 3 = 1/6, so a unit impulse gives 6 radians a second.
    EXPECT_NEAR(glm::length(spin), 1.0f / (0.5f / 3.0f), 1e-3f);
}

TEST(Bodies, ForceAwayFromTheCentreAlsoTurns) {
    PhysicsWorld w;
    BodyId pushed = floating_box(w, glm::vec3(0.5f));
    BodyId struck = floating_box(w, glm::vec3(0.5f), {{5, 0, 0}});
    // The point of attack is in world coordinates: for the second box, centred at x = 5, it is (5,
    // 0.5, 0), half a unit above the centre. The impulse shows before the step, the force only
    // after it.
    ASSERT_TRUE(w.add_force_at(pushed, {10, 0, 0}, {0, 0.5f, 0}));
    ASSERT_TRUE(w.add_impulse_at(struck, {1, 0, 0}, {5, 0.5f, 0}));
    EXPECT_GT(w.velocity(struck).x, 0.0f);
    EXPECT_LT(w.angular_velocity(struck).z, 0.0f);  // r x F = (0, 0.5, 0) x (1, 0, 0)
    w.step(step_length);
    EXPECT_GT(w.velocity(pushed).x, 0.0f);
    EXPECT_LT(w.angular_velocity(pushed).z, 0.0f);
    EXPECT_NEAR(w.angular_velocity(pushed).x, 0.0f, 1e-6f);
}

TEST(Bodies, GravityOffKeepsABodyFloating) {
    PhysicsWorld w;
    BodyDef floating = weightless_at({0, 10, 0});
    BodyId floater = w.create_body(floating);
    // Placed 5 units aside so that the two spheres never touch and each shows the effect of its
    // own gravity setting.
    BodyId faller = w.create_body(body_at({5, 10, 0}));
    for (BodyId b : {floater, faller}) w.create_collider(collider(sphere(0.5f)), b);
    run(w, 50);
    EXPECT_EQ(w.pose(floater).position, glm::vec3(0, 10, 0));
    EXPECT_EQ(w.velocity(floater), glm::vec3(0));
    // The 50 steps count as one second, so the fall is about 4.9 units. The wide tolerance allows
    // for motion summed step by step, which does not follow the exact parabola.
    EXPECT_NEAR(w.pose(faller).position.y, 10.0f - 0.5f * 9.81f, 0.2f);

    // Switched off in flight, the fall goes on at the speed it had.
    ASSERT_TRUE(w.set_gravity_enabled(faller, false));
    glm::vec3 v = w.velocity(faller);
    run(w, 10);
    EXPECT_LT(glm::distance(w.velocity(faller), v), 1e-5f);
    ASSERT_TRUE(w.set_gravity_enabled(floater, true));
    w.step(step_length);
    EXPECT_NEAR(w.velocity(floater).y, -9.81f * step_length, 1e-5f);
}

TEST(Bodies, WorldGravityReachesSleepingBodiesToo) {
    PhysicsWorld w;
    BodyId body = box_at_rest_on_floor(w);
    // Nothing touches the sleeping box, so the change of gravity itself has to wake it. Its centre
    // rests at 0.5 and must rise past 1.
    ASSERT_TRUE(w.set_gravity({0, 9.81f, 0}));
    run(w, 25);
    EXPECT_GT(w.pose(body).position.y, 1.0f);
}

TEST(Bodies, DragDividesVelocityOnEveryStep) {
    for (float drag : {0.0f, 0.5f, 2.0f, 10.0f, 100.0f}) {
        SCOPED_TRACE(drag);
        PhysicsWorld w;
        BodyId body = floating_box(w, glm::vec3(0.5f));
        ASSERT_TRUE(w.set_drag(body, drag));
        ASSERT_TRUE(w.set_angular_drag(body, drag));
        w.set_velocity(body, {10, 0, 0});
        w.set_angular_velocity(body, {0, 2, 0});
        w.step(step_length);
        w.step(step_length);
        // Each step divides the velocity by 1 + step_length * drag, and two steps do so twice. The
        // divisor is never below 1, so a drag of 0 keeps the speed and even 100 slows the body
        // without reversing it.
        float keep = 1.0f / ((1.0f + step_length * drag) * (1.0f + step_length * drag));
        EXPECT_NEAR(w.velocity(body).x, 10.0f * keep, 1e-4f);
        EXPECT_NEAR(w.angular_velocity(body).y, 2.0f * keep, 1e-4f);
    }
}

TEST(Bodies, FrozenAxesDoNotTurn) {
    PhysicsWorld w;
    BodyId body = floating_box(w, glm::vec3(0.5f));
    // A true flag locks that axis, here X and Z. Torque and impulse push equally on all three
    // axes, so only the spin about Y may appear, and the locked ones must be exactly zero.
    ASSERT_TRUE(w.set_freeze_rotation(body, {true, false, true}));
    w.add_torque(body, {5, 5, 5});
    w.add_torque_impulse(body, {1, 1, 1});
    w.step(step_length);
    glm::vec3 spin = w.angular_velocity(body);
    EXPECT_EQ(spin.x, 0.0f);
    EXPECT_EQ(spin.z, 0.0f);
    EXPECT_GT(spin.y, 0.0f);
    // The lock also applies to a spin set directly: the X and Z parts are dropped at once, without
    // a step.
    w.set_angular_velocity(body, {1, 1, 1});
    EXPECT_EQ(w.angular_velocity(body), glm::vec3(0, 1, 0));
}

TEST(Bodies, KinematicMoveReachesItsTargetAndPushesWhatItMeets) {
    PhysicsWorld w;
    add_floor(w);
    BodyDef pusher_def = body_at({0, 0.5f, 0});
    pusher_def.type = BodyType::Kinematic;
    BodyId pusher = w.create_body(pusher_def);
    w.create_collider(collider(box(glm::vec3(0.5f))), pusher);
    BodyId ball = w.create_body(body_at({1.6f, 0.5f, 0}));
    w.create_collider(collider(sphere(0.5f)), ball);
    // The pusher's front face starts at x = 0.5 and the ball's near side at 1.1, so they meet
    // after 0.6 units, about the twelfth move. Each move is set before its step, and the pusher
    // reports the speed that the move implies, 0.05 / step_length.
    for (int i = 1; i <= 40; ++i) {
        glm::vec3 target{0.05f * i, 0.5f, 0};
        ASSERT_TRUE(w.move_to(pusher, {target}));
        w.step(step_length);
        ASSERT_LT(glm::distance(w.pose(pusher).position, target), 1e-5f);
        ASSERT_NEAR(w.velocity(pusher).x, 0.05f / step_length, 1e-3f);
    }
    // The pusher ends at x = 2. Half its width and the ball's radius put the ball's centre at 3 or
    // beyond, less one move of slack.
    EXPECT_GT(w.pose(ball).position.x, 2.0f + 0.5f + 0.5f - 0.05f);

    // A teleport carries no speed and pushes nothing.
    ASSERT_TRUE(w.set_pose(pusher, {{-5, 0.5f, 0}}));
    // The jump from x = 2 to -5 must not be read as motion, and the speed left from the last
    // move_to must be gone too.
    w.step(step_length);
    EXPECT_EQ(w.velocity(pusher), glm::vec3(0));
}

TEST(Bodies, AMovedDynamicBodyStartsTheNextStepThere) {
    PhysicsWorld w;
    BodyId body = floating_box(w, glm::vec3(0.5f));
    w.set_velocity(body, {1, 0, 0});
    ASSERT_TRUE(w.move_to(body, {{0, 3, 0}}));
    // On a dynamic body the move waits for the step, so the pose is still the old one here.
    EXPECT_EQ(w.pose(body).position, glm::vec3(0));
    w.step(step_length);
    // The step starts from the target and then adds the body's own motion: one unit a second along
    // x for one step. The move does not cancel the velocity.
    EXPECT_LT(glm::distance(w.pose(body).position, glm::vec3(step_length, 3, 0)), 1e-5f);
}

TEST(Bodies, ForceWakesASleepingBody) {
    PhysicsWorld w;
    BodyId body = box_at_rest_on_floor(w);
    // The push must both wake the box and overcome its weight, since the speed checked below is
    // upwards, off the floor.
    w.add_force(body, {0, 100, 0});
    w.step(step_length);
    EXPECT_FALSE(w.is_sleeping(body));
    EXPECT_GT(w.velocity(body).y, 0.5f);
}

TEST(Bodies, NeverSleepsWhenToldNotTo) {
    PhysicsWorld w;
    add_floor(w);
    BodyDef d = body_at({0, 0.5f, 0});
    d.can_sleep = false;
    BodyId body = w.create_body(d);
    w.create_collider(collider(box(glm::vec3(0.5f))), body);
    // The same 200 steps send the box in box_at_rest_on_floor to sleep, so staying awake here is
    // down to can_sleep.
    run(w, 200);
    EXPECT_FALSE(w.is_sleeping(body));
}

}  // namespace
}  // namespace engine::backend::physics::test
