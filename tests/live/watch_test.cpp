// A run the autopilot plays while pages watch: the pace follows the speed the pages set, and the
// game is the same run as the autopilot's alone, whatever the speed, pauses and steps.
#include <gtest/gtest.h>

#include <cmath>

#include "live_fixture.h"
#include "runtime/live/hub.h"

namespace {

using engine::live::json;
using engine::live::Pace;


TEST(LivePace, FramesFollowTheSpeed) {
    struct Case {
        double speed;
        double seconds;  // of wall clock, looked at every millisecond
        int frames;      // that run in them at 60 fps
    };
    // Frames are 60 times the speed times the seconds: at 16x, half a second gives 480. That is
    // 0.96 frames for each millisecond, so one look per millisecond can still keep up.
    const std::vector<Case> cases = {{1, 1.0, 60}, {0.25, 1.0, 15}, {4, 1.0, 240}, {16, 0.5, 480}, {0, 1.0, 0}};
    for (const Case& c : cases) {
        Pace pace(60, 0);
        pace.set_speed(c.speed, 0);
        int frames = 0;
        for (int ms = 1; ms <= std::lround(c.seconds * 1000); ++ms) frames += pace.take_frame(ms / 1000.0);
        // One frame of tolerance covers rounding at the edges of the interval.
        EXPECT_NEAR(frames, c.frames, 1) << "at " << c.speed << "x";
    }
}

TEST(LivePace, ALateFrameLeavesNoBacklog) {
    Pace pace(60, 0);
    // At 16x a frame is due every 1/960 of a second, so after one second 960 are due, of which two
    // run.
    pace.set_speed(16, 0);
    // A second late: the late frame and the one due now run...
    EXPECT_TRUE(pace.take_frame(1.0));
    EXPECT_TRUE(pace.take_frame(1.0));
    // ...not the 958 more it missed in a burst: the schedule goes on from now.
    EXPECT_FALSE(pace.take_frame(1.0 + 0.5 / 960));
    // Half an interval after the late look was too early; a whole one is enough, counted from that
    // look and not from the old schedule.
    EXPECT_TRUE(pace.take_frame(1.0 + 1.0 / 960));
}

TEST(LivePace, StepsRunOneFrameOnlyWhilePaused) {
    Pace pace(60, 0);
    // A step asked for while the run is moving is turned down and must not be kept for a later
    // pause.
    EXPECT_FALSE(pace.step()) << "not paused";
    pace.set_speed(0, 0);
    EXPECT_FALSE(pace.take_frame(5));
    EXPECT_TRUE(pace.step());
    EXPECT_EQ(pace.next_look(5), 5) << "the step is looked at at once";
    EXPECT_TRUE(pace.take_frame(5));
    EXPECT_FALSE(pace.take_frame(6)) << "one frame per step";
}

TEST(LivePace, UpdatesAtMostOncePerWallFrameAndShowTheLastFrameOfAPause) {
    struct Case {
        double speed;
        int updates;  // in a second of frames run as due
    };
    // Updates are capped at 60 a second however many frames run, so 16x gives 60 and not 960. At
    // 0.5x only 30 frames run and there is nothing more to show.
    for (const Case& c : std::vector<Case>{{16, 60}, {4, 60}, {1, 60}, {0.5, 30}}) {
        Pace pace(60, 0);
        pace.set_speed(c.speed, 0);
        int updates = 0;
        for (int ms = 1; ms <= 1000; ++ms) {
            // The frame is taken before asking for an update, because an update is due only when
            // there is a frame not yet shown.
            pace.take_frame(ms / 1000.0);
            updates += pace.update_due(ms / 1000.0);
        }
        EXPECT_NEAR(updates, c.updates, 1) << "at " << c.speed << "x";
    }
    Pace pace(60, 0);
    pace.set_speed(16, 0);
    ASSERT_TRUE(pace.take_frame(0.01));
    ASSERT_TRUE(pace.update_due(0.01));
    ASSERT_TRUE(pace.take_frame(0.012));
    EXPECT_FALSE(pace.update_due(0.012)) << "within a wall frame of the last update";
    // The frame at 0.012 was held back, coming 2 ms after an update where a wall frame lasts about
    // 16.7 ms. Pausing lifts that wait, or the page would stay on an older frame for the whole
    // pause.
    pace.set_speed(0, 0.012);
    EXPECT_TRUE(pace.update_due(0.013)) << "the frame the run paused on shows";
    EXPECT_FALSE(pace.update_due(0.1)) << "nothing new while paused";
    pace.step();
    pace.take_frame(0.2);
    EXPECT_TRUE(pace.update_due(0.2)) << "a step shows";
    // Marks the last frame as still to be shown, so it is due again without a new frame having
    // run.
    pace.unshown();
    EXPECT_TRUE(pace.update_due(0.22)) << "again when a page was busy";
}

// The autopilot plays a mission; `watched` runs it through the hub and the pace on a fake clock.
std::vector<std::string> autopilot_trace(int frames, bool watched, live_fixture::Pages* wire = nullptr) {
    live_fixture::PilotedCity city;
    auto& g = city.game;
    if (!watched) {
        g->frames(frames);
    } else {
        engine::live::LiveInput input;
        double now = 0;
        Pace pace(60, now);
        engine::live::Hub hub(g->rt(), *wire, input, &pace);
        hub.opened(1);
        hub.opened(2);
        // Frame -> (page, message), sent when that frame is next.
        const std::multimap<int64_t, std::pair<int, std::string>> script = {
            {0, {2, R"({"t":"speed","x":16})"}},
            {frames / 3, {1, R"({"t":"speed","x":0})"}},
            {frames / 3, {1, R"({"t":"step"})"}},
            {frames / 3, {2, R"({"t":"stick","x":1,"y":0})"}},
            {frames / 3 + 1, {2, R"({"t":"speed","x":0.25})"}},
            {frames / 2, {1, R"({"t":"speed","x":16})"}},
        };
        int64_t scripted = -1;
        while (g->rt().frame_count() < frames) {
            const int64_t f = g->rt().frame_count();
            if (f != scripted) {
                auto [from, to] = script.equal_range(f);
                for (auto it = from; it != to; ++it) hub.received(it->second.first, it->second.second, now);
                scripted = f;
            }
            now += 0.0007 * (1 + f % 3);  // an uneven wall clock
            if (pace.take_frame(now)) g->frames(1);
            if (pace.update_due(now)) hub.after_frame();
        }
    }
    g->session().finish();
    return g->lines();
}

TEST(LiveWatch, TheRunIsTheSameWhateverTheSpeed) {
    const int frames = 900;
    live_fixture::Pages wire;
    const auto watched = autopilot_trace(frames, true, &wire);
    const auto alone = autopilot_trace(frames, false);
    ASSERT_GT(alone.size(), 10u);
    EXPECT_EQ(watched, alone);

    for (int c : {1, 2}) {
        const json hello = wire.sent.at(c).front();
        EXPECT_EQ(hello["t"], "hello");
        EXPECT_EQ(hello["role"], "watch") << "every page watches";
        EXPECT_EQ(hello["autopilot"], true);
        std::vector<double> speeds;
        for (const json& m : wire.named(c, "speed")) speeds.push_back(m["x"]);
        // The list holds all four changes in order, whichever page asked for them; page 2 sent the
        // first and third, page 1 the others.
        EXPECT_EQ(speeds, (std::vector<double>{16, 0, 0.25, 16})) << "every page hears every change";
    }
    const auto errors = wire.named(2, "error");
    // The stick message of page 2 is the one request refused. Its speed changes passed, so
    // watching limits inputs and not the pace.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["msg"], "the autopilot plays: inputs are refused");
    EXPECT_TRUE(wire.named(1, "error").empty()) << "the step while paused is taken";
}

TEST(LiveWatch, SpeedAndStepAreRefusedWhenAPagePlays) {
    testkit::Game g(live_fixture::files());
    live_fixture::Pages wire;
    engine::live::LiveInput input;
    // No pace is passed, so the hub has nothing whose speed it could change. The hello then leaves
    // the autopilot key out, and both requests are answered with an error naming the command that
    // allows them.
    engine::live::Hub hub(g.rt(), wire, input);
    hub.opened(1);
    EXPECT_FALSE(wire.sent.at(1).front().contains("autopilot"));
    hub.received(1, R"({"t":"speed","x":2})", 0);
    hub.received(1, R"({"t":"step"})", 0);
    const auto errors = wire.named(1, "error");
    ASSERT_EQ(errors.size(), 2u);
    for (const json& e : errors) EXPECT_NE(e["msg"].get<std::string>().find("brawl serve --autopilot"), std::string::npos);
}

}  // namespace
