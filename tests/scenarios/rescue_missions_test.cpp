// The rescue missions of the game's own Rescue scene, played as a person plays them: the Play
// and Spray buttons, the joystick pushed the way the direction arrow points, and the countdowns
// left to run out. Results are read from the screen and the saved progress.
#include <gtest/gtest.h>

#include <functional>

#include "engine/transform.h"
#include "engine/ui.h"
#include "flow/GlobalScripts.h"
#include "testkit/level_player.h"
#include "testkit/mission_checks.h"

namespace {

constexpr int build_index_of_rescue = 7;

// The rescue level's own moves: the stick follows the direction arrow, and the hero walks into
// each destination zone the mission shows.
class RescueRun : public testkit::LevelPlayer {
public:
    explicit RescueRun(int mission) : LevelPlayer("Rescue", mission) {}

    // The stick pushed the way the direction arrow points, seen from behind the main camera.
    bool follow_arrow_until(const std::function<bool()>& done, double limit) {
        return play_until(done, limit, [this] {
            if (!shown("Level/Player")) return stick({0, 0});
            push_along(find("Level/Player/Arrow")->transform().forward());
        });
    }
    // After a moment to see the first frames, as a person would; the first mission's Play
    // button comes after its opening shot.
    void tap_play() {
        g->seconds(0.3);
        ASSERT_TRUE(LevelPlayer::tap_play(40)) << "the Play button never showed or the hero never came in";
    }
    // Walks into a destination zone as soon as it is shown; true once it was reached.
    bool reach(const std::string& zone, double limit) {
        if (!watch_until([&] { return shown(zone); }, 10)) return false;
        return follow_arrow_until([&] { return !shown(zone); }, limit);
    }
    size_t sounds(const std::string& path) const { return g->events("sound", {{"path", path}}).size(); }
};

// The success dialog paid the mission's reward and opened the next mission and the scene.
void expect_won(RescueRun& run, int mission) {
    EXPECT_TRUE(run.succeeded());
    EXPECT_FALSE(run.failed());
    testkit::expect_paid_and_next_open(run, mission, build_index_of_rescue);
    EXPECT_FALSE(run.g->logged("warning:")) << "the scene lacks nothing the mission uses";
}

// Next reloads the scene, which now plays `next`: its first place to go is shown.
void expect_next_plays(RescueRun& run, int next, const std::string& its_first_sign) {
    ASSERT_TRUE(run.tap("Level/Canvas/SuccessPanel/Next"));
    run.watch_until([&] { return run.shown(its_first_sign); }, 10);
    EXPECT_EQ(run.g->events("scene").size(), 2u);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, next);
    EXPECT_TRUE(run.shown(its_first_sign));
}

TEST(RescueFreeFallCatch, TheCaughtManCarriedToTheAmbulanceInTimeWinsAndNextPlaysTheFireRescue) {
    RescueRun run(0);
    run.tap_play();  // the controls come back once he is caught
    EXPECT_GT(run.shown_at("Level/Canvas"), 24.0);
    EXPECT_TRUE(run.shown("Street/CarriedPerson"));
    ASSERT_TRUE(run.follow_arrow_until([&] { return run.succeeded() || run.failed(); }, 12));
    expect_won(run, 0);
    const glm::vec3 hero = run.g->find("Level/Player")->transform().position();
    EXPECT_LT(glm::distance(run.g->find("Street/CarriedPerson")->transform().position(), hero), 0.7f) << "carried in his arms";
    EXPECT_LT(glm::distance(hero, run.g->find("FreeFallCatch/Ambulance")->transform().position()), 3.5f) << "at the ambulance";
    expect_next_plays(run, 1, "FireRescue/Entrance");
}

TEST(RescueFireRescue, ThreeSpraysPutTheFireOutAndBothPeopleCarriedToTheAmbulanceWin) {
    RescueRun run(1);
    run.tap_play();
    ASSERT_TRUE(run.reach("FireRescue/Entrance", 20)) << "the entrance was not reached";
    ASSERT_TRUE(run.watch_until([&] { return run.shown("RescueCanvas/SprayButton"); }, 10));
    EXPECT_TRUE(run.shown("RescueCanvas/FireMessage"));

    // A person keeps tapping Spray; taps during a spray do nothing, the fourth ready one puts
    // the fire out and the button goes.
    int taps = 0;
    for (int frame = 0; frame < 60 * 40 && run.shown("RescueCanvas/SprayButton"); ++frame) {
        if (frame % 6 == 0) taps += run.tap("RescueCanvas/SprayButton");
        run.g->frames(1);
    }
    EXPECT_FALSE(run.shown("RescueCanvas/SprayButton"));
    EXPECT_GT(taps, 4);
    EXPECT_EQ(run.sounds("FireRescue/SpraySound"), 3u);
    EXPECT_FALSE(run.shown("FireRescue/Fire"));
    EXPECT_TRUE(run.shown("RescueCanvas/CarryMessage"));
    EXPECT_TRUE(run.shown("Street/CarriedPerson"));

    ASSERT_TRUE(run.reach("FireRescue/Ambulance", 20)) << "the ambulance was not reached";
    EXPECT_TRUE(run.shown("RescueCanvas/PersonMessage"));
    EXPECT_FALSE(run.shown("Street/CarriedPerson"));
    ASSERT_TRUE(run.reach("FireRescue/Entrance", 20)) << "the entrance was not reached again";
    ASSERT_TRUE(run.watch_until([&] { return run.shown("FireRescue/Ambulance"); }, 10)) << "the second pick-up did not end";
    EXPECT_TRUE(run.shown("Level/Player"));
    EXPECT_TRUE(run.shown("Street/CarriedPerson"));
    ASSERT_TRUE(run.follow_arrow_until([&] { return run.succeeded() || run.failed(); }, 20));
    expect_won(run, 1);
    expect_next_plays(run, 2, "BoyRescue/BoyZone");
}

// Missions won by reaching the person, watching the pick-up and carrying them to safety.
struct CarryRescue {
    int mission;
    std::string person_zone, safe_spot;
    int next;
    std::string next_first_sign;
};

class RescueCarry : public testing::TestWithParam<CarryRescue> {};

TEST_P(RescueCarry, ReachingThePersonAndCarryingThemToSafetyWins) {
    const CarryRescue& c = GetParam();
    RescueRun run(c.mission);
    run.tap_play();
    ASSERT_TRUE(run.reach(c.person_zone, 20)) << "the person was not reached";
    ASSERT_TRUE(run.watch_until([&] { return run.shown(c.safe_spot); }, 15)) << "the pick-up did not end";
    EXPECT_TRUE(run.shown("Street/CarriedPerson"));
    EXPECT_EQ(run.g->find("RescueCanvas/Countdown")->get_component<engine::Text>()->text(), "");
    ASSERT_TRUE(run.follow_arrow_until([&] { return run.succeeded() || run.failed(); }, 20));
    expect_won(run, c.mission);
    expect_next_plays(run, c.next, c.next_first_sign);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, RescueCarry,
    testing::Values(CarryRescue{2, "BoyRescue/BoyZone", "BoyRescue/SafeSpot", 3, "WallRescue/WallZone"},
                    CarryRescue{3, "WallRescue/WallZone", "WallRescue/SafeSpot", 4, "FreeFallCinematic/Skydiver"},
                    // After mission 6 the index passes the list's end and Next starts again at 0.
                    CarryRescue{6, "LyingPersonRescue/PersonZone", "LyingPersonRescue/SafeSpot", 0, "FreeFallCatch/Jumper"}),
    [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

// A player who never moves: the countdown shown on screen runs out and the level is lost.
struct Countdown {
    int mission;
    double fails_at;  // game seconds after the scene load
};

class RescueCountdown : public testing::TestWithParam<Countdown> {};

TEST_P(RescueCountdown, StandingStillUntilTheCountdownRunsOutFails) {
    const Countdown& c = GetParam();
    RescueRun run(c.mission);
    run.tap_play();
    ASSERT_TRUE(run.watch_until([&] { return run.failed() || run.succeeded(); }, c.fails_at / 0.5 + 10));
    EXPECT_TRUE(run.failed());
    EXPECT_NEAR(run.shown_at("Level/Canvas/FailedPanel"), c.fails_at, 0.1);
    EXPECT_EQ(run.g->find("RescueCanvas/Countdown")->get_component<engine::Text>()->text(), "0s");
    EXPECT_TRUE(run.saved("coins").is_null());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.mission);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, RescueCountdown,
    // 10 s once the man is caught (24.4 s); 80 s from the end of the intro shot (6.5 s); 10 s
    // from the end of the lying person's shot.
    testing::Values(Countdown{0, 34.4}, Countdown{1, 86.5}, Countdown{2, 86.5}, Countdown{3, 86.5}, Countdown{6, 16.5}),
    [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

TEST(RescueFreeFallCinematic, PlaysInSlowMotionWithTheControlsUpAndLeavesTheHeroFreeWithoutAResult) {
    RescueRun run(4);
    run.tap_play();
    ASSERT_TRUE(run.watch_until([&] { return run.shown("CutsceneCamera"); }, 5));
    ASSERT_TRUE(run.watch_until([&] { return !run.shown("CutsceneCamera"); }, 60));
    EXPECT_NEAR(run.shown_at("FreeFallCinematic/Skydiver"), 3.0, 0.05);
    std::vector<float> scales;
    for (auto& e : run.g->events("timescale")) scales.push_back(e["value"].get<float>());
    EXPECT_EQ(scales, (std::vector<float>{0.4f, 0.1f, 0.6f, 1.0f, 0.3f, 1.0f}));
    EXPECT_LT(run.g->find("FreeFallCinematic/Skydiver")->transform().position().y, 2.0f) << "landed by the end";
    for (auto& e : run.g->events("active")) EXPECT_FALSE(e["path"] == "Level/Canvas" && e["value"] == false);

    const glm::vec3 before = run.g->find("Level/Player")->transform().position();
    run.stick({0, 1});
    run.g->seconds(2);
    EXPECT_GT(glm::distance(run.g->find("Level/Player")->transform().position(), before), 3.0f);
    EXPECT_FALSE(run.succeeded());
    EXPECT_FALSE(run.failed());
}

}  // namespace
