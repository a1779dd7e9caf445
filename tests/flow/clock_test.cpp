// The level clock: the limit per mission, its display, the one time-up failure, pauses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "flow/GameManager.h"
#include "flow/TimeController.h"
#include "level_fixture.h"

using flowtest::level_game;
using flowtest::shown;
using flowtest::text_of;

namespace {

// Starts the level at the given mission and runs one frame, so that the clock has already written
// its display when a test reads it.
std::unique_ptr<testkit::Game> level(int mission) {
    auto g = level_game(nlohmann::json{{"scene", "Scene"}, {"mission", mission}}.dump());
    g->frames(1);
    return g;
}

// The component is looked up on each call and must exist in the scene, since the result is
// dereferenced unchecked.
TimeController& clock_of(testkit::Game& g) { return *g.find("Canvas/Clock")->get_component<TimeController>(); }

engine::AudioSource& music_of(testkit::Game& g) { return *g.find("Camera")->get_component<engine::AudioSource>(); }

TEST(LevelClock, StartsAtTheLimitOfTheMission) {
    struct Case {
        int mission;
        const char* shown;
    };
    // The limits show up as minutes and seconds: 05:00 is 300 seconds, and mission 12 has just 20,
    // which is why the tests that wait for the time to run out use it.
    for (Case c : {Case{0, "05:00"}, Case{1, "03:50"}, Case{2, "06:40"}, Case{3, "07:50"}, Case{4, "08:20"}, Case{9, "05:00"},
                   Case{10, "03:20"}, Case{12, "00:20"}}) {
        auto g = level(c.mission);
        EXPECT_EQ(text_of(*g, "Canvas/Clock"), c.shown) << c.mission;
    }
}

TEST(LevelClock, ShowsZeroPaddedMinutesAndSeconds) {
    struct Case {
        float remaining;
        const char* shown;
    };
    auto g = level(0);
    engine::time::set_time_scale(0.0f);  // the clock shows without counting
    // The seconds are cut off, not rounded, so 59.99 reads 00:59. A zero stands before the minutes
    // even when they have two digits: 600 seconds are 10 minutes and read 010:00.
    for (Case c : {Case{9.5f, "00:09"}, Case{65.0f, "01:05"}, Case{600.0f, "010:00"}, Case{59.99f, "00:59"},
                   Case{0.0f, "00:00"}, Case{3599.0f, "059:59"}}) {
        clock_of(*g).timeToCompleteLevel = c.remaining;
        g->frames(1);
        EXPECT_EQ(text_of(*g, "Canvas/Clock"), c.shown) << c.remaining;
    }
}

TEST(LevelClock, MissionTwelveFailsOnceAfterTwentySecondsOfGameTime) {
    auto g = level(12);
    // 19.8 and then 0.4 more seconds straddle the limit of 20 with a margin of 0.2 on each side,
    // so the frame length cannot decide the outcome.
    g->seconds(19.8);
    EXPECT_FALSE(shown(*g, "Canvas/Failed"));
    EXPECT_EQ(text_of(*g, "Canvas/Failed/Title"), "Failed");
    g->seconds(0.4);
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_EQ(text_of(*g, "Canvas/Failed/Title"), "Time's Up");
    EXPECT_EQ(text_of(*g, "Canvas/Clock"), "00:00");
    EXPECT_TRUE(TimeController::isTimeOver);
    // Time running again (slow motion, a button) must not raise the failure a second time,
    // which would stop the level music.
    engine::time::set_time_scale(1.0f);
    // The music serves as a probe: a further failure call would stop it, so it still playing after
    // two seconds shows that no such call came.
    music_of(*g).play();
    g->seconds(2.0);
    EXPECT_TRUE(music_of(*g).is_playing());
    EXPECT_EQ(text_of(*g, "Canvas/Clock"), "00:00");
}

TEST(LevelClock, TenMoreSecondsAfterTheTimeUpEndInASecondFailureCall) {
    auto g = level(12);
    g->seconds(20.2);
    ASSERT_TRUE(TimeController::isTimeOver);
    // The failure left time standing still, so it has to run again before the added seconds can
    // count down.
    engine::time::set_time_scale(1.0f);
    // This clears the time-over flag and gives the clock ten seconds, which re-arms the failure:
    // 9.8 seconds later it is still due, and after 0.4 more it has come.
    clock_of(*g).starton_failtime();
    EXPECT_FALSE(TimeController::isTimeOver);
    g->frames(1);
    EXPECT_EQ(text_of(*g, "Canvas/Clock"), "00:10");
    music_of(*g).play();
    g->seconds(9.8);
    EXPECT_TRUE(music_of(*g).is_playing());
    g->seconds(0.4);
    EXPECT_FALSE(music_of(*g).is_playing()) << "the once-only failure dialog still stops the music";
    EXPECT_TRUE(TimeController::isTimeOver);
}

TEST(LevelClock, StandsStillWhilePaused) {
    auto g = level(4);
    g->seconds(2.0);
    GameManager::instance->OnTapPause();
    g->frames(1);
    // Both values are taken after a frame in the pause, so the display has caught up with the
    // remaining time. The remaining time is then compared exactly, as ten paused seconds must take
    // nothing off it.
    const float remaining = clock_of(*g).timeToCompleteLevel;
    const std::string display = text_of(*g, "Canvas/Clock");
    g->seconds(10.0);
    EXPECT_EQ(clock_of(*g).timeToCompleteLevel, remaining);
    EXPECT_EQ(text_of(*g, "Canvas/Clock"), display);
    GameManager::instance->OnTapResume();
    g->seconds(1.0);
    EXPECT_NEAR(clock_of(*g).timeToCompleteLevel, remaining - 1.0f, 0.05f);
}

TEST(LevelClock, TheTimeRunningOutDuringTheSuccessAnnouncementWins) {
    auto g = level(12);
    // The success dialog waits one second after its announcement. Announced at 19.6 it would open
    // at 20.6, but the limit of 20 falls in between, so the failure comes first and no coins are
    // written.
    g->seconds(19.6);
    GameManager::instance->OnSuccessAfter();
    g->seconds(1.5);
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_FALSE(shown(*g, "Canvas/Success"));
    EXPECT_FALSE(engine::prefs::has_key("coins"));
}

// The limits end at mission 12; missions past it (and any index outside the table) play
// without a limit.
TEST(LevelClock, MissionsOutsideTheTableHaveNoTimeLimit) {
    // 13 is the first index past the table, 40 lies far beyond it and -1 before it. The 25 seconds
    // exceed mission 12's limit, so a clock falling back to that one would fail here.
    for (int mission : {13, 40, -1}) {
        auto g = level(mission);
        g->seconds(25.0);
        EXPECT_FALSE(clock_of(*g).has_time_limit()) << mission;
        EXPECT_FALSE(shown(*g, "Canvas/Failed")) << mission;
        EXPECT_FALSE(TimeController::isTimeOver);
        EXPECT_EQ(text_of(*g, "Canvas/Clock"), "--:--") << "the display stays as the scene made it";
    }
}

TEST(LevelClock, TenSecondsMoreGiveAMissionWithoutLimitAClockAfterAll) {
    auto g = level(13);
    // The ten seconds apply even though no limit was running, so the failure is due before the
    // 10.3 seconds are over.
    clock_of(*g).starton_failtime();
    g->seconds(10.3);
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
}

}  // namespace
