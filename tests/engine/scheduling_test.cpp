// Delayed calls, stepped tasks and the clocks.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "fixtures.h"
#include "testkit/testkit.h"

namespace {

// Checks when delayed calls, tasks and physics steps run as a game is moved forward by frames or
// seconds. Recorder counts pings and fixed steps, and Stepper counts the waits its tasks have got
// through. A frame lasts 1/60 s of real time, and the time scale turns that into game time, so the
// tests change the scale to tell the two clocks apart. Waits are checked just before and just
// after they fall due, because time moves in whole frames.
const char* scene = R"({"objects": [
  {"name": "R", "components": [{"type": "Recorder"}, {"type": "Stepper"}]}
]})";

// gtest makes a new fixture for each test, so every test has its own Game and its counters start
// at zero.
struct Scheduling : ::testing::Test {
    testkit::Game g{{{"scenes/Main.json", scene}}};
    // Looks the component up on each call. Unlike engine::find(), g.find() also reaches R while it
    // is inactive.
    fixtures::Recorder* rec() { return g.find("R")->get_component<fixtures::Recorder>(); }
    // Still returns the original Stepper after a test has added a second one.
    fixtures::Stepper* stepper() { return g.find("R")->get_component<fixtures::Stepper>(); }
};

TEST_F(Scheduling, ADelayedCallRunsOnAnInactiveObjectAfterItsGameTime) {
    g.frames(1);
    rec()->invoke("Ping", 0.5f);
    g.find("R")->set_active(false);
    // 0.45 s is short of the 0.5 s delay; the 0.1 s below brings it to 0.55.
    g.seconds(0.45);
    EXPECT_EQ(rec()->pings, 0);
    g.seconds(0.1);
    EXPECT_EQ(rec()->pings, 1);
}

TEST_F(Scheduling, ADelayedCallWaitsWhileTheTimeScaleIsZero) {
    g.frames(1);
    rec()->invoke("Ping", 0.5f);
    engine::time::set_time_scale(0);
    // Three real seconds add no game time, so the whole 0.5 s is still to run when the scale
    // returns to 1.
    g.seconds(3);
    EXPECT_EQ(rec()->pings, 0);
    engine::time::set_time_scale(1);
    g.seconds(0.55);
    EXPECT_EQ(rec()->pings, 1);
}

TEST_F(Scheduling, SeveralPendingCallsOfOneOperationAllRun) {
    rec()->invoke("Ping", 0.2f);
    // Same operation and same due time as the call before; it must neither replace that one nor
    // merge with it.
    rec()->invoke("Ping", 0.2f);
    rec()->invoke("Ping", 0.4f);
    g.seconds(0.5);
    EXPECT_EQ(rec()->pings, 3);
}

TEST_F(Scheduling, CancelledCallsDoNotRunButLaterOnesDo) {
    rec()->invoke("Ping", 0.2f);
    EXPECT_TRUE(rec()->is_invoking("Ping"));
    rec()->cancel_invoke("Ping");
    EXPECT_FALSE(rec()->is_invoking("Ping"));
    rec()->invoke("Ping", 0.3f);
    g.seconds(0.5);
    // Both due times have passed, so a count of 1 means the cancelled call did not run.
    EXPECT_EQ(rec()->pings, 1);
}

TEST_F(Scheduling, ADelayedCallDiesWithItsComponent) {
    rec()->invoke("Ping", 0.2f);
    // Destroys the component only; R stays and can still be looked up below.
    engine::destroy(rec());
    g.seconds(0.5);
    EXPECT_EQ(g.find("R")->get_component<fixtures::Recorder>(), nullptr);
}

TEST_F(Scheduling, AnUnknownOperationNameIsLoggedNotRun) {
    rec()->invoke("Pong", 0.1f);
    // No frame has run, so the name is checked when the call is requested, not when it falls due.
    EXPECT_TRUE(g.logged("Recorder.Pong"));
}

TEST_F(Scheduling, ATaskRunsAtOnceUpToItsFirstWait) {
    engine::start_task(*stepper(), stepper()->count_frames(3));
    EXPECT_EQ(stepper()->steps, 0);
    g.frames(3);
    EXPECT_EQ(stepper()->steps, 3);
    EXPECT_TRUE(stepper()->finished);
}

TEST_F(Scheduling, TasksStopWhenTheirObjectIsDeactivated) {
    auto id = engine::start_task(*stepper(), stepper()->count_frames(10));
    g.frames(2);
    g.find("R")->set_active(false);
    EXPECT_FALSE(engine::task_running(id));
    g.find("R")->set_active(true);
    g.frames(5);
    // Two steps from the two frames before deactivation; switching R on again does not resume the
    // other eight.
    EXPECT_EQ(stepper()->steps, 2);
}

TEST_F(Scheduling, RealTimeWaitsAdvanceAtTimeScaleZeroAndGameTimeWaitsDoNot) {
    engine::time::set_time_scale(0);
    engine::start_task(*stepper(), stepper()->count_real_seconds(0.5, 2));
    // Two waits of 0.5 s real time end at 1.0 s, so 1.05 s is enough.
    g.seconds(1.05);
    EXPECT_TRUE(stepper()->finished);
    auto* other = &g.find("R")->add_component<fixtures::Stepper>();
    engine::start_task(*other, other->count_game_seconds(0.5, 1));
    g.seconds(2);
    EXPECT_FALSE(other->finished);
}

TEST_F(Scheduling, StopAllTasksEndsOnlyThatComponentsTasks) {
    auto* other = &g.find("R")->add_component<fixtures::Stepper>();
    engine::start_task(*stepper(), stepper()->count_frames(5));
    engine::start_task(*other, other->count_frames(5));
    stepper()->stop_all_tasks();
    g.frames(5);
    EXPECT_EQ(stepper()->steps, 0);
    EXPECT_EQ(other->steps, 5);
}

TEST(Clock, PhysicsStepsFollowGameTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // A physics step is 0.02 s of game time: 6 frames make 0.1 s and 5 steps, 60 frames make 1 s
    // and 50 steps, and at scale 0.3 they make 0.3 s and 15 steps.
    for (Case c : {Case{1.0f, 6, 5}, Case{1.0f, 60, 50}, Case{0.3f, 60, 15}, Case{0.0f, 60, 0}}) {
        testkit::Game game{{{"scenes/Main.json", scene}}};
        engine::time::set_time_scale(c.scale);
        game.frames(c.frames);
        EXPECT_EQ(game.find("R")->get_component<fixtures::Recorder>()->fixed_steps, c.steps) << "time scale " << c.scale;
    }
}

TEST_F(Scheduling, GameTimeAndRealTimeCountFromTheStartAcrossTheScene) {
    engine::time::set_time_scale(0.5f);
    g.seconds(2);
    EXPECT_NEAR(engine::time::real_time(), 2.0, 1e-9);
    EXPECT_NEAR(engine::time::game_time(), 1.0, 1e-6);
    // Frames follow real time: 2 s give 120 frames even though only 1 s of game time has passed.
    EXPECT_EQ(engine::time::frame_count(), 120);
}

TEST_F(Scheduling, TheTimeScaleRefusesNegativeAndNonFiniteValues) {
    // Differs from the normal scale of 1, so a setter that fell back to the default on a bad value
    // would be noticed.
    engine::time::set_time_scale(0.7f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine::time::set_time_scale(bad);
        EXPECT_FLOAT_EQ(engine::time::time_scale(), 0.7f);
    }
}

}  // namespace
