// The jail and zombie missions of the default game played through the player's inputs: each
// is won by following its objectives, paying its reward and opening the next mission, and
// each can be lost.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render.h"
#include "flow/GlobalScripts.h"
#include "hero/HealthManager.h"
#include "jail_play.h"
#include "testkit/mission_checks.h"

namespace {

using jail::Play;

struct Step {
    enum Kind { Walk, Defeat } kind;
    const char* path;
};

struct Mission {
    int index;
    std::vector<Step> steps;
    friend void PrintTo(const Mission& m, std::ostream* os) { *os << "mission " << m.index; }
};

Step walk(const char* path) { return {Step::Walk, path}; }
Step defeat(const char* path) { return {Step::Defeat, path}; }

std::string statement_after_reload(const testkit::Game& g) {
    int scenes = 0;
    std::string text;
    for (auto& l : g.lines()) {
        auto e = nlohmann::json::parse(l);
        if (e["ev"] == "scene") ++scenes;
        if (scenes >= 2 && e["ev"] == "text" && e["path"] == "Level/Canvas/Statement") text = e["value"];
    }
    return text;
}

class JailMissionWon : public testing::TestWithParam<Mission> {};

TEST_P(JailMissionWon, FollowingTheObjectivesPaysTheRewardAndOpensTheNextMission) {
    const Mission& m = GetParam();
    Play p(m.index);
    p.until_objectives_start();
    // Kills reported twice (a fallen enemy hit again) may end the tracker's list early: the
    // mission is won then, whatever steps are left.
    for (const Step& s : m.steps) {
        const std::string path = "Missions/Mission" + std::to_string(m.index) + "/" + s.path;
        if (s.kind == Step::Walk) ASSERT_TRUE(p.walk_to(path)) << path;
        else ASSERT_TRUE(p.defeat(path)) << path << ", the hero has " << p.hero().get_component<HealthManager>()->hp;
    }
    p.g->seconds(2.5);  // the success is announced, the dialog (or the rating prompt) follows a second later
    if (p.shown("Level/Canvas/RateUsPanel")) {
        ASSERT_TRUE(p.tap("Level/Canvas/RateUsPanel/Later"));
    }
    ASSERT_TRUE(p.shown("Level/Canvas/SuccessPanel"));
    EXPECT_FALSE(p.shown("Level/Canvas/FailedPanel"));
    testkit::expect_paid_and_next_open(p, m.index, 5);

    EXPECT_EQ(p.warnings(), std::vector<std::string>{});

    ASSERT_TRUE(p.tap("Level/Canvas/SuccessPanel/Next"));
    p.g->seconds(2.5);
    const int next = m.index + 1 >= 5 ? 0 : m.index + 1;
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, next);
    const char* openings[] = {"Gate is open", "Hurry up!", "Wow, this Level is tough!", "reinforcement is coming",
                              "At last freedom is near!", "Are you ready For Zombie Attack", "A Huge Wave of Zombies"};
    EXPECT_EQ(statement_after_reload(*p.g).rfind(openings[next], 0), 0u) << statement_after_reload(*p.g);
}

INSTANTIATE_TEST_SUITE_P(
    Jail, JailMissionWon,
    testing::Values(
        Mission{0, {walk("CellGate"), defeat("Guard")}},
        Mission{1, {defeat("GuardA"), walk("Key"), defeat("GuardB")}},
        Mission{2, {defeat("Guard1"), walk("Key"), walk("CellDoor"), defeat("Guard2"), defeat("Guard3")}},
        Mission{3, {defeat("Guard1"), walk("CorridorEnd"), defeat("Guard2"), defeat("Guard3")}},
        Mission{4, {defeat("Guard1"), defeat("Guard2"), walk("OfficeKey"), walk("MainGate"), defeat("Guard3"), defeat("Guard4")}},
        Mission{5, {defeat("Zombie1"), defeat("Zombie2"), defeat("Zombie3"), walk("Square"), defeat("Alien1"), defeat("Alien2"),
                    defeat("Alien3"), defeat("Gangster1"), defeat("Gangster2"), defeat("Gangster3")}},
        Mission{6, {defeat("Zombie1"), defeat("Zombie2"), defeat("Zombie3"), defeat("Zombie4"), defeat("Zombie5"), walk("Zarnok"),
                    defeat("Zombie6"), defeat("Zombie7"), defeat("Zombie8"), defeat("Zombie9"), defeat("Zombie10"),
                    defeat("Alien1"), defeat("Alien2"), defeat("Alien3"), defeat("Alien4"), defeat("Alien5")}}),
    [](const testing::TestParamInfo<Mission>& i) { return "Mission" + std::to_string(i.param.index); });


// ---- losing

struct Loss {
    int index;
    enum How { TimeUp, Alarm, Death } how;
    std::vector<Step> steps;  // played first; then the hero stands still
    double within;            // game seconds in which the failure dialog must be up
    friend void PrintTo(const Loss& l, std::ostream* os) { *os << "mission " << l.index; }
};

std::string loss_name(const testing::TestParamInfo<Loss>& i) {
    const char* how[] = {"TimeUp", "Alarm", "Death"};
    return "Mission" + std::to_string(i.param.index) + how[i.param.how];
}

// The mission's time limit, as the clock shows it at the start.
double time_limit(Play& p) {
    std::string shown;
    for (auto& e : p.g->events("text"))
        if (e["path"] == "Level/Canvas/Clock" && shown.empty()) shown = e["value"];
    return std::stoi(shown.substr(0, shown.find(':'))) * 60 + std::stoi(shown.substr(shown.find(':') + 1));
}

class JailMissionLost : public testing::TestWithParam<Loss> {};

TEST_P(JailMissionLost, TheFailureDialogPaysNothingAndRestartPlaysTheSameMission) {
    const Loss& l = GetParam();
    Play p(l.index);
    p.until_objectives_start();
    for (const Step& s : l.steps) {
        const std::string path = "Missions/Mission" + std::to_string(l.index) + "/" + s.path;
        if (s.kind == Step::Walk) ASSERT_TRUE(p.walk_to(path, l.how == Loss::Death ? 1.0f : 0.3f)) << path;
        else ASSERT_TRUE(p.defeat(path)) << path;
    }
    p.watch_until([&] { return p.failed(); }, l.within);
    ASSERT_TRUE(p.shown("Level/Canvas/FailedPanel"));
    if (l.how == Loss::TimeUp) {
        EXPECT_EQ(p.find("Level/Canvas/FailedPanel/Title")->get_component<engine::Text>()->text(), "Time's Up");
        EXPECT_NEAR(p.g->rt().game_time(), time_limit(p), 0.1);
    }
    if (l.how == Loss::Death) {
        EXPECT_LE(p.hero().get_component<HealthManager>()->hp, 0);
    }
    EXPECT_FALSE(p.shown("Level/Canvas/SuccessPanel"));
    EXPECT_TRUE(p.saved("coins").is_null());
    EXPECT_TRUE(p.saved("Tank1").is_null());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, l.index);

    ASSERT_TRUE(p.tap("Level/Canvas/FailedPanel/Restart"));
    p.g->seconds(2.5);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, l.index);
    const char* openings[] = {"Gate is open", "Hurry up!", "Wow, this Level is tough!", "reinforcement is coming",
                              "At last freedom is near!", "Are you ready For Zombie Attack", "A Huge Wave of Zombies"};
    EXPECT_EQ(statement_after_reload(*p.g).rfind(openings[l.index], 0), 0u) << statement_after_reload(*p.g);
}

// Time runs out for a hero who stops after the first enemies; the alarms of the laser
// corridor fail the mission; the zombies beat a hero who does not fight back.
INSTANTIATE_TEST_SUITE_P(Jail, JailMissionLost,
                         testing::Values(Loss{0, Loss::TimeUp, {}, 310}, Loss{1, Loss::TimeUp, {defeat("GuardA")}, 240},
                                         Loss{2, Loss::TimeUp, {defeat("Guard1")}, 410},
                                         Loss{3, Loss::Alarm, {walk("AlarmWest")}, 0.2},
                                         Loss{4, Loss::Alarm, {walk("AlarmWest")}, 6.2}, Loss{5, Loss::Death, {walk("Zombie1")}, 280},
                                         Loss{6, Loss::Death, {walk("Zombie1")}, 280}),
                         loss_name);

// The burning office of mission 4: fire 2 s after the alarm, the burnt look at 2.6 s, the
// failure dialog at 6 s.
TEST(JailMissionFour, TrippingAnAlarmBurnsTheOfficeBeforeTheFailureDialog) {
    Play p(4);
    p.until_objectives_start();
    ASSERT_TRUE(p.walk_to("Missions/Mission4/AlarmWest", 0.3f));
    double tripped = -1;
    for (auto& e : p.g->events("active"))
        if (e["path"] == "FireCamera" && e["value"] == true) tripped = e["g"];
    ASSERT_GE(tripped, 0.0);
    EXPECT_FALSE(p.shown("Level/Canvas/PauseBtn"));
    auto* office = p.find("Jail/Office")->get_component<engine::MeshRenderer>();
    auto at = [&](double t) { p.g->seconds(tripped + t - p.g->rt().game_time()); };
    at(1.9);
    EXPECT_FALSE(p.shown("Jail/Office/Fire"));
    at(2.3);
    EXPECT_TRUE(p.shown("Jail/Office/Fire"));
    EXPECT_EQ(p.g->events("sound", {{"clip", "jail_fire"}}).size(), 1u);
    EXPECT_NE(office->material()->name, "jail_burnt");
    at(2.9);
    EXPECT_EQ(office->material()->name, "jail_burnt");
    at(5.8);
    EXPECT_FALSE(p.shown("Level/Canvas/FailedPanel"));
    at(6.3);
    EXPECT_TRUE(p.shown("Level/Canvas/FailedPanel"));
}

}  // namespace
