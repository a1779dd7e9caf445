// The chained gangster fights of the City, played as a person plays them: Play, the joystick
// towards the gangster the direction arrow points at, the punch button until he goes down, and
// on to the next. Missions 0, 1 and 2 are won by one, two and three kills; missions 3 to 6 are the
// City's objective missions; past them (mission 7, reached by Restart after winning 6) the
// gangsters keep coming and the level is never won here.
#include <gtest/gtest.h>

#include "city_play.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "flow/GlobalScripts.h"
#include "opponents/FighterEnemy.h"
#include "opponents/TargetPod.h"
#include "testkit/mission_checks.h"

namespace {

const char* punch = "Level/Canvas/Controls/Punch1";
constexpr float arm_reach = 1.1f;  // where the hero's fist meets a gangster

// kills is the number of beaten gangsters that wins the mission, and statement is the text shown
// when it starts.
struct Mission {
    int index;
    int kills;
    const char* statement;
};

// Tells the test who is next in the way a player learns it. The result can be null, which
// beat_the_gangster_ahead() checks before use.
engine::GameObject* arrow_target(city::Run& run) {
    return run.g->find("Player/Arrow")->get_component<TargetPod>()->arrowTarget.get();
}

float health_of(engine::GameObject* gangster) { return gangster->get_component<FighterEnemy>()->enemyHealthAmount; }

// Runs to the gangster the arrow points at and punches him down; false when he outlasts a minute.
bool beat_the_gangster_ahead(city::Run& run) {
    // Read once before the fight, so the health check stays with this gangster even if the arrow
    // turns to another.
    engine::GameObject* gangster = arrow_target(run);
    if (!gangster || !gangster->active_in_hierarchy()) return false;
    const engine::ObjectRef ref(gangster);
    // The reference is tested before the health is read, so a gangster who no longer exists does
    // not count as beaten.
    return run.attack_until(punch, gangster, arm_reach, [&] { return ref && health_of(ref.get()) <= 0.0f; }, 60);
}

// Five seconds after his fall a gangster leaves: either the next one comes on, or the level ends.
void wait_for_his_exit(city::Run& run, engine::GameObject* fallen) {
    const engine::ObjectRef ref(fallen);
    // Eight seconds cover the five-second exit with a margin. The result is not used because the
    // callers check what should have followed.
    run.watch_until([&] { return !ref->active_self() || run.succeeded(); }, 8);
}

class CityMissionWon : public testing::TestWithParam<Mission> {};

TEST_P(CityMissionWon, BeatingItsGangstersOneAfterAnotherPaysTheRewardAndNextPlaysTheFollowingMission) {
    const Mission& m = GetParam();
    city::Run run(m.index);
    run.tap_play();
    EXPECT_EQ(run.text("Level/Canvas/Statement"), m.statement);
    for (int kill = 1; kill <= m.kills; ++kill) {
        SCOPED_TRACE("gangster " + std::to_string(kill));
        engine::GameObject* gangster = arrow_target(run);
        ASSERT_EQ(gangster, run.g->find("Gangster" + std::to_string(kill)));
        ASSERT_TRUE(beat_the_gangster_ahead(run));
        EXPECT_FALSE(run.succeeded()) << "the level ends only when he has left";
        wait_for_his_exit(run, gangster);
        if (kill < m.kills) {
            EXPECT_FALSE(run.succeeded());
            EXPECT_TRUE(run.shown("Gangster" + std::to_string(kill + 1)));
        }
    }
    ASSERT_TRUE(run.succeeded());
    EXPECT_FALSE(run.failed());
    testkit::expect_paid_and_next_open(run, m.index, city::build_index);
    EXPECT_EQ(run.text("Level/Canvas/SuccessPanel/Reward"), std::to_string(testkit::mission_reward(m.index)));
    EXPECT_FALSE(run.shown("Gangster" + std::to_string(m.kills + 1))) << "nobody else comes on";

    ASSERT_TRUE(run.tap("Level/Canvas/SuccessPanel/Next"));
    run.watch_until([&] { return run.g->events("scene").size() == 2; }, 5);
    run.tap_play();
    EXPECT_EQ(run.g->events("scene").back()["name"], "City");
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, m.index + 1);
    if (m.index < 2) {
        const char* next_statements[] = {"Go Fight with two Gangsters.", "Go Fight with three Gangsters."};
        EXPECT_EQ(run.text("Level/Canvas/Statement"), next_statements[m.index]);
        EXPECT_EQ(arrow_target(run), run.g->find("Gangster1"));
    } else {
        EXPECT_FALSE(run.shown("Gangster1")) << "mission 3 is an objective mission";
        EXPECT_TRUE(run.watch_until([&] { return run.text("Level/Canvas/Statement").starts_with("Patrol the streets"); }, 5));
    }
    EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

// Mission i is won by i + 1 kills. The lambda names the tests by mission index, from Mission0 to
// Mission2.
INSTANTIATE_TEST_SUITE_P(Missions, CityMissionWon,
                         testing::Values(Mission{0, 1, "Go Fight with Gangster."}, Mission{1, 2, "Go Fight with two Gangsters."},
                                         Mission{2, 3, "Go Fight with three Gangsters."}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.index); });

class CityMissionLost : public testing::TestWithParam<int> {};

TEST_P(CityMissionLost, AHeroWhoStandsBeforeTheGangsterWithoutFightingIsBeatenAndRestartPlaysItAgain) {
    const int mission = GetParam();
    city::Run run(mission);
    run.tap_play();
    engine::GameObject* gangster = run.g->find("Gangster1");
    // The hero stops within reach and presses nothing more, so the gangster's blows alone decide
    // the fight.
    ASSERT_TRUE(run.run_to(gangster->transform().position(), arm_reach));
    ASSERT_TRUE(run.watch_until([&] { return run.failed(); }, 90));
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.g->find("Level/Canvas/Controls/HealthBar/Fill")->get_component<engine::Image>()->fill_amount(), 0.0f);
    // Together with the empty health bar this shows that the hero lost to a gangster who was still
    // standing.
    EXPECT_GT(health_of(gangster), 0.0f);
    // A null value means that the key was not saved: losing pays no coins and leaves Tank1
    // unwritten.
    EXPECT_TRUE(run.saved("coins").is_null());
    EXPECT_TRUE(run.saved("Tank1").is_null());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, mission);

    ASSERT_TRUE(run.tap("Level/Canvas/FailedPanel/Restart"));
    run.watch_until([&] { return run.g->events("scene").size() == 2; }, 5);
    run.tap_play();
    // Restart loads the scene again but keeps the mission index, unlike Next, which raises it by
    // one.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, mission);
    EXPECT_TRUE(run.shown("Gangster1"));
    EXPECT_FALSE(run.failed());
}

INSTANTIATE_TEST_SUITE_P(Missions, CityMissionLost, testing::Values(0, 1, 2),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

TEST(CityMissionEndless, PastTheObjectiveMissionsEveryBeatenGangsterBringsOnTheNextAndTheLevelGoesOn) {
    city::Run run(7);
    run.tap_play();
    EXPECT_EQ(run.text("Level/Canvas/Statement"), "");
    for (int kill = 1; kill <= 4; ++kill) {
        SCOPED_TRACE("gangster " + std::to_string(kill));
        engine::GameObject* gangster = arrow_target(run);
        ASSERT_EQ(gangster, run.g->find("Gangster" + std::to_string(kill)));
        ASSERT_TRUE(beat_the_gangster_ahead(run));
        wait_for_his_exit(run, gangster);
        EXPECT_TRUE(run.shown("Gangster" + std::to_string(kill + 1)));
    }
    EXPECT_FALSE(run.succeeded());
    EXPECT_FALSE(run.failed());
    EXPECT_TRUE(run.saved("coins").is_null());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
}

}  // namespace
