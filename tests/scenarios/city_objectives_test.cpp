// The City's objective missions 3 to 6, played as a person plays them: after the opening shot the
// statement is up and the direction arrow points at the current objective; the hero runs to the
// marker it points at, or beats the enemy it points at, until the level is won. The missions are
// played one after another through the game's own flow: Next after mission 3, Restart after the
// others (Next goes back to mission 0 from mission 5 on).
#include <gtest/gtest.h>

#include "city_play.h"
#include "engine/transform.h"
#include "flow/GlobalScripts.h"
#include "missions/CheckPoint.h"
#include "opponents/FightingPed.h"
#include "opponents/ShooterControler.h"
#include "opponents/TargetPod.h"
#include "testkit/mission_checks.h"

namespace {

const char* blows[] = {"Level/Canvas/Controls/Punch", "Level/Canvas/Controls/Kick"};
const char* transform = "Level/Canvas/Controls/Transform";

struct Mission {
    int index;
    const char* statement;
    std::vector<std::string> hints;  // in the order they come
    int markers;                     // reached
    int kills;                       // enemies to beat
    double limit;                    // the clock's, in seconds
};

const std::vector<Mission> missions = {
    {3, "Patrol the streets: walk the beat to the alley and clear out the thugs hiding there.",
     {"Follow the arrow down Harbour Street", "Into the alley", "Thugs in the alley! Take them out"}, 3, 5, 470},
    {4, "Robbers are loading a truck by the Glass Tower. Stop the armed gang, then check the burning wreck.",
     {"One more robber and his lookout up the avenue", "Check the burning wreck on the avenue"}, 1, 3, 500},
    {5, "The park is overrun. Clear the gang out of the park, then meet the mayor at the fountain.",
     {"Clear the park", "Here comes their backup!", "Meet the mayor at the fountain"}, 2, 6, 300},
    {6, "Run the gauntlet: reach every point of the harbour loop before the clock runs out. Mind the precinct's guns!",
     {"East along Harbour Street", "Down past the precinct", "Back to the avenue: last point"}, 4, 0, 300},
};

engine::GameObject* arrow_target(city::Run& run) {
    return run.g->find("Player/Arrow")->get_component<TargetPod>()->arrowTarget.get();
}

bool down(engine::GameObject& enemy) {
    if (!enemy.active_in_hierarchy()) return true;
    if (auto* ped = enemy.get_component<FightingPed>()) return ped->dead;
    if (auto* officer = enemy.get_component<ShooterControler>()) return officer->dead;
    return false;
}

// Steps in on the enemy and punches and kicks by turns, turning giant whenever the bar allows,
// until he is down; false when the hero falls first or a minute passes.
bool fight(city::Run& run, engine::GameObject& enemy) {
    const engine::ObjectRef ref(&enemy);
    int blow = 0, since = 0;
    return run.play_until([&] { return down(*ref) || run.over(); }, 60,
                          [&] {
                              if (run.shown(transform)) run.tap(transform);
                              if (!run.close_in(ref->transform().position(), 1.1f)) return;
                              if (++since < 15) return;
                              since = 0;
                              run.tap(blows[blow++ % 2]);
                          }) &&
           !run.failed();
}

// Does what the arrow asks until the level is over: runs onto the marker it points at, or beats
// the enemy. Counts the markers reached.
void play_objectives(city::Run& run, int& markers) {
    while (!run.over()) {
        engine::GameObject* target = arrow_target(run);
        ASSERT_TRUE(target);
        const engine::ObjectRef ref(target);
        if (target->get_component<CheckPoint>()) {
            ASSERT_TRUE(run.run_to(target->transform().position(), 0.3f, 60)) << target->path();
            ASSERT_TRUE(run.watch_until([&] { return !ref->active_self(); }, 1)) << target->path() << " took the hero";
            ++markers;
        } else {
            ASSERT_TRUE(fight(run, *target)) << target->path();
        }
        // The next objective comes in behind the fade to black.
        run.watch_until([&] { return run.over() || (arrow_target(run) != ref.get() && !run.shown("Level/Canvas/Fade")); }, 8);
    }
}

// The mission's enemies its objectives brought on: every fighter and gunman of it shown at some
// point. (A kill objective counts deaths, and a dead thug hit again dies again, so not every one
// of them need be down when it is done.)
int brought_on(city::Run& run, int mission) {
    int count = 0;
    for (engine::Transform* t : run.find("Missions/Mission" + std::to_string(mission))->transform().children()) {
        engine::GameObject& child = t->game_object();
        if (!child.get_component<FightingPed>() && !child.get_component<ShooterControler>()) continue;
        EXPECT_FALSE(run.g->events("active", {{"path", child.path()}, {"value", true}}).empty()) << child.path();
        ++count;
    }
    return count;
}

std::vector<std::string> hints_shown(city::Run& run, double since) {
    std::vector<std::string> out;
    for (auto& e : run.g->events("text", {{"path", "Level/Canvas/Hint/Text"}}))
        if (e["g"].get<double>() >= since && !e["value"].get<std::string>().empty()) out.push_back(e["value"]);
    return out;
}

TEST(CityObjectives, MissionsThreeToSixAreWonOneAfterAnotherByFollowingTheArrow) {
    city::Run run(3);
    for (size_t i = 0; i < missions.size(); ++i) {
        const Mission& m = missions[i];
        SCOPED_TRACE("mission " + std::to_string(m.index));
        ASSERT_EQ(GlobalScripts::CurrLevelIndex, m.index);
        const double began = run.g->rt().game_time();
        ASSERT_TRUE(run.tap_play());
        EXPECT_FALSE(run.shown("Gangster1")) << "the gang fight stands aside";
        EXPECT_FALSE(run.shown("Park/ThugSpawner"));
        ASSERT_TRUE(run.watch_until([&] { return run.text("Level/Canvas/Statement") == m.statement; }, 5));

        int markers = 0;
        play_objectives(run, markers);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (run.shown("Level/Canvas/RateUsPanel")) run.tap("Level/Canvas/RateUsPanel/Later");
        ASSERT_TRUE(run.watch_until([&] { return run.succeeded(); }, 3)) << "won";
        EXPECT_FALSE(run.failed());
        EXPECT_EQ(markers, m.markers);
        EXPECT_EQ(brought_on(run, m.index), m.kills);
        if (m.kills > 0) {
            EXPECT_EQ(run.text("Level/Canvas/EnemyCount"), "0");
        }
        EXPECT_EQ(hints_shown(run, began), m.hints);
        EXPECT_LT(run.g->rt().game_time() - began, m.limit);
        testkit::expect_paid_and_next_open(run, m.index, city::build_index);
        EXPECT_EQ(run.warnings(), std::vector<std::string>{});

        if (i + 1 == missions.size()) break;
        const size_t scenes = run.g->events("scene").size();
        ASSERT_TRUE(run.tap(m.index == 3 ? "Level/Canvas/SuccessPanel/Next" : "Level/Canvas/SuccessPanel/Restart"));
        ASSERT_TRUE(run.watch_until([&] { return run.g->events("scene").size() == scenes + 1; }, 5));
    }
}

}  // namespace

namespace {

struct Clock {
    int mission;
    double limit;  // seconds
};
void PrintTo(const Clock& c, std::ostream* out) { *out << "mission " << c.mission << ", " << c.limit << " s"; }

class CityObjectivesLost : public testing::TestWithParam<Clock> {};

// The tracker has no failure of its own: a hero who never sets off loses to the level clock, at
// the limit of his mission, and Restart plays the same mission again.
TEST_P(CityObjectivesLost, AHeroWhoStaysAtTheStartIsOutOfTimeAtTheMissionsLimitAndRestartPlaysItAgain) {
    const Clock& c = GetParam();
    city::Run run(c.mission);
    ASSERT_TRUE(run.tap_play());
    const double began = run.g->rt().game_time();
    ASSERT_TRUE(run.watch_until([&] { return run.failed(); }, c.limit + 10));
    EXPECT_NEAR(run.g->rt().game_time(), c.limit, 1.0) << "the clock runs from the scene's start";
    EXPECT_GT(run.g->rt().game_time() - began, c.limit - 2);
    EXPECT_EQ(run.text("Level/Canvas/FailedPanel/Title"), "Time's Up");
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.saved("coins").is_null());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.mission);

    ASSERT_TRUE(run.tap("Level/Canvas/FailedPanel/Restart"));
    ASSERT_TRUE(run.watch_until([&] { return run.g->events("scene").size() == 2; }, 5));
    ASSERT_TRUE(run.tap_play());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.mission);
    EXPECT_FALSE(run.shown("Gangster1"));
    EXPECT_TRUE(run.watch_until([&] { return !run.text("Level/Canvas/Statement").empty(); }, 5));
}

INSTANTIATE_TEST_SUITE_P(Missions, CityObjectivesLost, testing::Values(Clock{3, 470}, Clock{6, 300}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

}  // namespace
