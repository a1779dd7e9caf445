// Chained gangster fights: one enemy at a time, the arrow on the current one, success at the
// mission's kill target.
#include <gtest/gtest.h>

#include "level.h"
#include "missions/Zidadid_Controler.h"
#include "opponents/TargetPod.h"

using level::json;

namespace {

std::unique_ptr<testkit::Game> play(int mission, json steps = json::array()) {
    // Props come out inactive, so the first enemy is switched on by hand. E1 and E2 stay off, and
    // finding one active later shows that the controller brought it on.
    json enemies = level::props("E", 3);
    enemies[0]["active"] = true;
    json controller = {{"type", "Zidadid_Controler"}, {"Enemyplayer", level::prop_paths("E", 3)},
                       {"Arrow", "Arrow"}, {"missionstatement", "Canvas/Statement"}};
    json scene = level::scene(json::array({controller}),
                              json::array({level::object("Props", json::array(), {{"children", enemies}}),
                                           level::object("Arrow", json::array({{{"type", "TargetPod"}}}))}));
    // The text starts as "-", a value no mission writes, so a statement that was left alone can be
    // told from one that was set.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") o["children"].push_back(level::object("Statement", json::array({{{"type", "Text"}, {"text", "-"}}})));
    level::Options o;
    o.mission = mission;
    o.steps = std::move(steps);
    return level::start(scene, o);
}

// A scripted step that calls the kill counter directly at the given second, so these tests need no
// fighters and choose the exact time of each kill.
json kill_at(double at) { return {{"at", at}, {"call", "#GameController/Zidadid_Controler.Counter_enemy"}}; }

engine::GameObject* arrow_target(testkit::Game& g) { return g.find("Arrow")->get_component<TargetPod>()->arrowTarget.get(); }
// Counts openings in the trace rather than looking at the panel's present state, so a level won
// twice would not pass for one won once.
size_t successes(const testkit::Game& g) { return level::events(g, "active", {{"path", "Canvas/successPanel"}, {"value", true}}).size(); }
std::string statement(testkit::Game& g) { return g.find("Canvas/Statement")->get_component<engine::Text>()->text(); }

TEST(ChainedFights, EachMissionSetsItsTargetAndStatementAndAimsAtTheFirstEnemy) {
    // Mission 3 has no entry of its own in the controller: the target stays 0 and the text stays
    // "-", yet the arrow still goes to the first enemy.
    const std::vector<std::tuple<int, int, std::string>> table = {
        {0, 1, "Go Fight with Gangster."},
        {1, 2, "Go Fight with two Gangsters."},
        {2, 3, "Go Fight with three Gangsters."},
        {3, 0, "-"},
    };
    for (const auto& [mission, target, text] : table) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        auto g = play(mission);
        g->frames(1);
        auto& c = *g->find("GameController")->get_component<Zidadid_Controler>();
        EXPECT_EQ(c.totalenemy, target);
        EXPECT_EQ(statement(*g), text);
        EXPECT_EQ(arrow_target(*g), g->find("Props/E0"));
    }
}

TEST(ChainedFights, AtMissionOneTheFirstKillBringsOnTheNextEnemyAndTheSecondWinsAtOnce) {
    auto g = play(1, json::array({kill_at(1.0), kill_at(2.0)}));
    g->seconds(1.05);
    EXPECT_TRUE(g->find("Props/E1")->active_self());
    EXPECT_EQ(arrow_target(*g), g->find("Props/E1"));
    EXPECT_EQ(successes(*g), 0u);
    // The clock now stands at 2.05, just past the second kill at 2.0. A success delayed by a
    // second would not have been traced yet.
    g->seconds(1.0);
    EXPECT_EQ(successes(*g), 1u);  // OnSuccess: no second's delay
    EXPECT_FALSE(g->find("Props/E2")->active_self());
    // The winning kill brings on nobody, so the arrow stays on E1 although E2 is still waiting in
    // the list.
    EXPECT_EQ(arrow_target(*g), g->find("Props/E1"));
}

TEST(ChainedFights, AtMissionZeroTheOneGangsterWinsTheLevel) {
    auto g = play(0, json::array({kill_at(1.0)}));
    g->seconds(1.05);
    EXPECT_EQ(successes(*g), 1u);
    EXPECT_FALSE(g->find("Props/E1")->active_self());
}

TEST(ChainedFights, FromMissionThreeOnKillsOnlyBringOnEnemiesUntilTheListRunsOut) {
    // Four kills meet a list of three: the first two bring on E1 and E2, the last two find nobody
    // left. The count still rises to 4, and with a target of 0 no kill wins the level.
    auto g = play(3, json::array({kill_at(1.0), kill_at(2.0), kill_at(3.0), kill_at(4.0)}));
    g->seconds(2.05);
    EXPECT_TRUE(g->find("Props/E1")->active_self());
    EXPECT_TRUE(g->find("Props/E2")->active_self());
    EXPECT_EQ(arrow_target(*g), g->find("Props/E2"));
    g->seconds(3.0);  // past the end of the list: the arrow keeps its target
    EXPECT_EQ(arrow_target(*g), g->find("Props/E2"));
    EXPECT_EQ(g->find("GameController")->get_component<Zidadid_Controler>()->enemycount, 4);
    EXPECT_EQ(successes(*g), 0u);
}

}  // namespace
