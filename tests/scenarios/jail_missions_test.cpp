// The jail and zombie missions of the default game played through the player's inputs: each
// is won by following its objectives, paying its reward and opening the next mission, and
// each can be lost.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GlobalScripts.h"
#include "hero/HealthManager.h"
#include "jail_play.h"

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
    p.g().seconds(2.5);  // the success is announced, the dialog (or the rating prompt) follows a second later
    if (p.shown("Level/Canvas/RateUsPanel")) ASSERT_TRUE(p.tap("Level/Canvas/RateUsPanel/Later"));
    ASSERT_TRUE(p.shown("Level/Canvas/SuccessPanel"));
    EXPECT_FALSE(p.shown("Level/Canvas/FailedPanel"));
    EXPECT_EQ(p.saved("coins"), 100 + 150 * m.index);
    EXPECT_EQ(p.saved("Tank1"), m.index + 2);
    EXPECT_EQ(p.saved("LevelOpen"), 5);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, m.index + 1);

    ASSERT_TRUE(p.tap("Level/Canvas/SuccessPanel/Next"));
    p.g().seconds(2.5);
    const int next = m.index + 1 >= 5 ? 0 : m.index + 1;
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, next);
    const char* openings[] = {"Gate is open", "Hurry up!", "Wow, this Level is tough!", "reinforcement is coming",
                              "At last freedom is near!", "Are you ready For Zombie Attack", "A Huge Wave of Zombies"};
    EXPECT_EQ(statement_after_reload(p.g()).rfind(openings[next], 0), 0u) << statement_after_reload(p.g());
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

}  // namespace
