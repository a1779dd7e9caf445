// Kill-count missions: statements, targets and hero health per mission, kills to success with
// the coin reward, and the failures, including the burning building of mission 4.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/transform.h"
#include "hero/HealthManager.h"
#include "level.h"
#include "missions/MissionController.h"

using level::json;

namespace {

// The test scene has one enemy group and one hero pose for each mission index from 0 to 7. The
// same constant sizes both lists, so an index that is valid for one is valid for the other.
const int kGroups = 8;

// Builds the controller with its references given as path strings, then the objects those strings
// name. The two sides are tied only by spelling, so renaming an object means changing its path in
// the controller as well. The fire, the fire camera and the clock start inactive, so an activation
// seen later was caused by the running game and not by the scene.
json mission_scene() {
    json controller = {{"type", "MissionController"},
                       {"Enemyplayer", level::prop_paths("Group", kGroups)},
                       {"player", "Player"},
                       {"timetext", "Canvas/Clock"},
                       {"missionstatement", "Canvas/Statement"},
                       {"playerpos", json::array()},
                       {"smoothcamera", "FireCamera"},
                       {"building", "Building"},
                       {"fire", "Building/Fire"},
                       {"firesound", "fire_crackle"},
                       {"mat", "Burnt"}};
    json poses = json::array();
    for (int i = 0; i < kGroups; ++i) {
        controller["playerpos"].push_back("Poses/Pose" + std::to_string(i));
        // Each pose has its own place and heading, so the hero's transform shows which one was
        // used: pose 3 is at x = 30 with a yaw of 60 degrees, pose 6 at x = 60 with 120 degrees.
        poses.push_back(level::object("Pose" + std::to_string(i), json::array(),
                                      {{"position", {i * 10, 0, 3}}, {"rotation", {0, i * 20, 0}}}));
    }
    json scene = level::scene(json::array({controller}),
                              json::array({
                                  level::object("Player", json::array({{{"type", "HealthManager"}, {"HP", 50}}}),
                                                {{"tag", "Player"}}),
                                  level::object("Props", json::array(), {{"children", level::props("Group", kGroups)}}),
                                  level::object("Poses", json::array(), {{"children", poses}}),
                                  level::object("FireCamera", json::array(), {{"active", false}}),
                                  level::object("Building", json::array({{{"type", "MeshRenderer"}, {"materials", {"Brick", "Glass"}}}}),
                                                {{"children", json::array({level::object("Fire", json::array(), {{"active", false}})})}}),
                              }));
    // The Canvas already comes with the scene that level::scene returns, so the statement and the
    // clock are appended to its children. The loop takes the objects by reference, since additions
    // to a copy would be lost.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") {
            o["children"].push_back(level::object("Statement", json::array({{{"type", "Text"}}})));
            o["children"].push_back(level::object("Clock", json::array(), {{"active", false}}));
        }
    return scene;
}

// The keys here must match the names used in mission_scene: the clip in "firesound", the two
// materials of the building and the one given as "mat".
const char* const mission_assets = R"({
  "clips": {"fire_crackle": 3.0},
  "materials": {"Brick": {"color": [0.8, 0.3, 0.2, 1]}, "Glass": {"color": [0.7, 0.8, 1, 0.5]},
                "Burnt": {"color": [0.1, 0.1, 0.1, 1]}}
})";

// Starts a game on the mission scene with the given mission index, timed steps and stored
// preferences. No game time has been asked for yet; each test moves the clock itself with
// seconds(), so the times in its comments are sums of those calls.
std::unique_ptr<testkit::Game> play(int mission, json steps = json::array(), json prefs = json::object()) {
    level::Options o;
    o.mission = mission;
    o.steps = std::move(steps);
    o.prefs = std::move(prefs);
    o.extra_files["assets/missions_test.json"] = mission_assets;
    return level::start(mission_scene(), o);
}

// Needs a scene whose GameController carries a MissionController, as mission_scene provides;
// neither pointer is checked before it is dereferenced.
MissionController& controller(testkit::Game& g) { return *g.find("GameController")->get_component<MissionController>(); }

// Turns each time into one scheduled call of Counter_enemy, so the number of times is the number
// of kills. No enemy object takes part.
json kills_at(std::initializer_list<double> times) {
    json steps = json::array();
    for (double t : times) steps.push_back({{"at", t}, {"call", "GameController/MissionController.Counter_enemy"}});
    return steps;
}

// One row of expectations. The rows are filled by position, so the order of the fields matters.
// The field hp is compared with the component's HP, not with its lower-case hp, which has a
// separate check.
struct MissionSetup {
    int mission, target, hp;
    std::string statement;
};

TEST(KillCountMissions, TwoSecondsInEachMissionBringsItsGroupPoseStatementTargetAndHeroHealth) {
    // Statements are compared character by character, including the trailing space in the row of
    // mission 6. Mission 7 is left out because it gets no statement; a test further down covers
    // it.
    const std::vector<MissionSetup> table = {
        {0, 1, 130, "Gate is open, Its time to Kill the Guard to escape"},
        {1, 2, 100, "Hurry up! Go and kill the guards, and get the key"},
        {2, 3, 200, "Wow, this Level is tough! You Need a plan to take them one by one. Plan your escape. Kill 8 guards."},
        {3, 3, 250, "reinforcement is coming, They know you are here so stay on guard & get remaining 11 guards, with in Time."},
        {4, 4, 300, "At last freedom is near! Now quickly kill remaining 7 guards, find the key to main gate & get out from this jail!!!"},
        {5, 9, 450, "Are you ready For Zombie Attack with thier Alien and Gangsters Friends ? Keep Safe."},
        {6, 15, 250, "A Huge Wave of Zombies and Aliens Surrounded the City, Help Zarnok!! "},
    };
    for (const auto& s : table) {
        SCOPED_TRACE("mission " + std::to_string(s.mission));
        // A new game per row starts the clock at zero again and keeps one mission's active group
        // from showing up in the next.
        auto g = play(s.mission);
        // The setup is bracketed: nothing has changed at 1.9 seconds and everything is in place at
        // 2.1, which fixes the delay at two seconds give or take a tenth.
        g->seconds(1.9);
        EXPECT_EQ(controller(*g).totalenemy, 0);
        EXPECT_FALSE(g->find("Props/Group" + std::to_string(s.mission))->active_self());
        g->seconds(0.2);
        const auto& hero = g->find("Player")->transform();
        EXPECT_EQ(controller(*g).totalenemy, s.target);
        EXPECT_EQ(g->find("Player")->get_component<HealthManager>()->HP, s.hp);
        EXPECT_EQ(g->find("Player")->get_component<HealthManager>()->hp, 50);  // current health untouched
        EXPECT_EQ(level::events(*g, "text", {{"path", "Canvas/Statement"}}).back()["value"], s.statement);
        // Looks at all eight groups and not just the expected one, so a second group left active
        // fails the row too.
        for (int i = 0; i < kGroups; ++i)
            EXPECT_EQ(g->find("Props/Group" + std::to_string(i))->active_self(), i == s.mission) << "group " << i;
        EXPECT_NEAR(hero.position().x, s.mission * 10.0f, 1e-4f);
        // The largest yaw checked is 120 degrees, for mission 6. That is below 180, so it does not
        // matter whether angles are reported from 0 to 360 or from -180 to 180.
        EXPECT_NEAR(hero.euler_angles().y, s.mission * 20.0f, 1e-3f);
        EXPECT_EQ(g->find("Canvas/Clock")->active_self(), s.mission == 4);
    }
}

// All ten kills fall after the two-second setup, so the target of 9 is already known when counting
// starts. They are a tenth of a second apart from 2.55, which puts the eighth at 3.25, the ninth
// at 3.35 and the tenth at 3.45, and the checks at 3.3, 3.4 and 3.5 each fall between two kills.
TEST(KillCountMissions, TheNinthKillOfMissionFiveWinsAndWritesItsRewardATenthDoesNothing) {
    auto g = play(5, kills_at({2.55, 2.65, 2.75, 2.85, 2.95, 3.05, 3.15, 3.25, 3.35, 3.45}), {{"Rated", 1}, {"coins", 7}});
    g->seconds(3.3);
    EXPECT_EQ(controller(*g).enemycount, 8);
    EXPECT_EQ(level::events(*g, "prefs", {{"key", "coins"}}).size(), 1u);  // the scenario's own write
    g->seconds(0.1);  // the ninth kill
    auto coins = level::events(*g, "prefs", {{"key", "coins"}});
    // Stops the test here if the reward was not written, because the next line would otherwise
    // read the starting value of 7.
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins.back()["value"], 850);
    // The reward is stored at the winning kill itself, while the dialog follows later, by 4.7
    // seconds at the latest.
    EXPECT_FALSE(level::panel_shown(*g, "successPanel"));
    g->seconds(0.1);  // the tenth
    EXPECT_EQ(level::events(*g, "prefs", {{"key", "coins"}}).size(), 2u);
    // The counter goes on past the target, so a win must not be granted again for every count
    // above it.
    EXPECT_EQ(controller(*g).enemycount, 10);
    g->seconds(1.2);
    EXPECT_TRUE(level::panel_shown(*g, "successPanel"));
    // Counts activations over the whole run, so a second opening caused by the tenth kill would
    // show even if the panel looked the same at the end.
    EXPECT_EQ(level::events(*g, "active", {{"path", "Canvas/successPanel"}, {"value", true}}).size(), 1u);
}

// The first kill comes while the target is still 0, and the setup at two seconds must not reset
// the counter. With mission 1's target of 2, the kill at 2.5 is then the winning one.
TEST(KillCountMissions, AKillBeforeTheStatementArrivesCountsTowardsTheTarget) {
    auto g = play(1, kills_at({0.5, 2.5}));
    g->seconds(2.45);
    EXPECT_EQ(controller(*g).enemycount, 1);
    // No preferences were passed, so unlike the test above there is no starting write of "coins",
    // and an empty list means that no reward was given.
    EXPECT_TRUE(level::events(*g, "prefs", {{"key", "coins"}}).empty());
    g->seconds(0.1);
    auto coins = level::events(*g, "prefs", {{"key", "coins"}});
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins.front()["value"], 250);
    g->seconds(1.1);
    EXPECT_TRUE(level::panel_shown(*g, "successPanel"));
}

// The setup still activates Group7 but leaves the target at 0. The run goes on for two seconds
// after the last kill, long enough for a success dialog to have appeared, since the tests above
// see it within 1.4 seconds of the winning kill.
TEST(KillCountMissions, MissionSevenHasNoStatementNoTargetAndIsNeverWonByKills) {
    auto g = play(7, kills_at({2.5, 2.6, 2.7, 3.0}));
    g->seconds(5);
    EXPECT_EQ(controller(*g).totalenemy, 0);
    EXPECT_EQ(controller(*g).enemycount, 4);
    EXPECT_TRUE(level::events(*g, "text", {{"path", "Canvas/Statement"}}).empty());
    EXPECT_TRUE(g->find("Props/Group7")->active_self());
    EXPECT_TRUE(level::events(*g, "prefs", {{"key", "coins"}}).empty());
    EXPECT_FALSE(level::panel_shown(*g, "successPanel"));
}

TEST(KillCountMissions, LosingMissionFourBurnsTheBuildingBeforeTheFailureDialog) {
    auto g = play(4, json::array({{{"at", 3.0}, {"call", "GameController/MissionController.onfailcondition"}}}));
    g->seconds(3.02);
    // The moment is taken from the event log because a step runs on a frame and may land slightly
    // after 3.0. The later delays are measured from this value.
    const double failed_at = level::first_at(*g, "active", {{"path", "FireCamera"}, {"value", true}});
    ASSERT_GT(failed_at, 0);
    EXPECT_EQ(level::first_at(*g, "active", {{"path", "Canvas/PauseBtn"}, {"value", false}}), failed_at);  // controls cleared
    // The lambda's plain auto return type makes it return a copy of the material list, so each
    // call gives a fresh snapshot and must be repeated after time has moved on.
    auto material = [&] { return g->find("Building")->get_component<engine::MeshRenderer>()->materials; };
    g->seconds(1.9);
    EXPECT_FALSE(g->find("Building/Fire")->active_self());
    g->seconds(0.2);
    EXPECT_TRUE(g->find("Building/Fire")->active_self());
    EXPECT_NEAR(level::first_at(*g, "active", {{"path", "Building/Fire"}, {"value", true}}) - failed_at, 2.0, 0.02);
    EXPECT_EQ(level::events(*g, "sound", {{"path", "MainCamera"}, {"clip", "fire_crackle"}}).size(), 1u);
    EXPECT_EQ(material()[0]->name, "Brick");
    g->seconds(0.6);
    // Only slot 0 is replaced, and the list must keep both entries. The size is asserted first
    // because the next lines index into it.
    ASSERT_EQ(material().size(), 2u);
    EXPECT_EQ(material()[0]->name, "Burnt");
    EXPECT_EQ(material()[1]->name, "Glass");
    // This reaches 8.92 seconds, just short of the dialog at about 9.0.
    g->seconds(3.2);
    EXPECT_FALSE(level::panel_shown(*g, "failedPanel"));
    g->seconds(0.2);
    EXPECT_TRUE(level::panel_shown(*g, "failedPanel"));
    EXPECT_NEAR(level::first_at(*g, "active", {{"path", "Canvas/failedPanel"}, {"value", true}}) - failed_at, 6.0, 0.02);
}

TEST(KillCountMissions, LosingAnyOtherMissionOpensTheFailureDialogAtOnce) {
    auto g = play(3, json::array({{{"at", 3.0}, {"call", "GameController/MissionController.onfailcondition"}}}));
    g->seconds(3.02);
    EXPECT_TRUE(level::panel_shown(*g, "failedPanel"));
    EXPECT_FALSE(g->find("FireCamera")->active_self());
    // Waits past the two seconds after which mission 4 would have lit the fire, so its absence
    // here means something.
    g->seconds(3);
    EXPECT_FALSE(g->find("Building/Fire")->active_self());
}

}  // namespace
