// The menu chain of the game's own content: start-up consent, main menu, shop, level and mission
// lists, into the first level and back.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/animation.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "flow/GlobalScripts.h"
#include "real_game.h"

using flowtest::interactable;
using flowtest::shown;
using flowtest::tap;
using menutest::real_game;

namespace {

// Walks through the real menus by tapping buttons and follows the active scene, the stored
// preferences and the chosen mission index from screen to screen. Screens hand their choices on
// through preferences and the static GlobalScripts::CurrLevelIndex, so a later screen shows
// whether an earlier one stored the right thing. After a tap the tests run two frames before
// looking at the next screen. The last test plays a whole scripted run and judges it by its trace.
TEST(MenuChain, AFirstStartOpensOneEntryOfEachListAndStoresTheShopDefaults) {
    auto g = real_game({{"scene", 0}});
    EXPECT_TRUE(shown(*g, "Canvas/ConsentPanel"));
    ASSERT_TRUE(tap(*g, "Canvas/ConsentPanel/Accept"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "MainMenu");
    EXPECT_EQ(flowtest::text_of(*g, "Canvas/Coins"), "0");

    ASSERT_TRUE(tap(*g, "Canvas/Play"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "Shop");
    // The fallback of -1 tells a stored 0 apart from an entry that was never written.
    EXPECT_EQ(engine::prefs::get_int("SelectedHorse", -1), 0);
    EXPECT_EQ(engine::prefs::get_int("Playerselect1"), 1);

    ASSERT_TRUE(tap(*g, "Canvas/Play"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "LevelSelect");
    EXPECT_EQ(engine::prefs::get_int("LevelOpen"), 1);
    EXPECT_TRUE(interactable(*g, "Canvas/Scroll/Level1"));
    EXPECT_FALSE(shown(*g, "Canvas/Scroll/Level1/Lock"));
    // A locked entry has to be both unusable and covered by its lock; the first entry above is the
    // exact opposite.
    EXPECT_FALSE(interactable(*g, "Canvas/Scroll/Level2"));
    EXPECT_TRUE(shown(*g, "Canvas/Scroll/Level2/Lock"));

    ASSERT_TRUE(tap(*g, "Canvas/Scroll/Level1"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "MissionSelect");
    EXPECT_EQ(engine::prefs::get_int("Tank1"), 1);
    EXPECT_TRUE(interactable(*g, "Canvas/Missions/Mission1"));
    EXPECT_FALSE(shown(*g, "Canvas/Missions/Mission1/Lock"));
    EXPECT_FALSE(interactable(*g, "Canvas/Missions/Mission2"));

    ASSERT_TRUE(tap(*g, "Canvas/Missions/Mission1"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "Scene");
    // The index counts from zero, so the button Mission1 gives 0.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
}

TEST(MenuChain, PressingCardTwoAndGoingOnPlaysCharacterTwo) {
    auto g = real_game({{"scene", "Shop"}});
    // No coins are given and nothing is bought: pressing the card is enough to store the choice
    // that the level later reads.
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card2"));
    ASSERT_TRUE(tap(*g, "Canvas/Play"));
    g->frames(2);
    ASSERT_TRUE(tap(*g, "Canvas/Scroll/Level1"));
    g->frames(2);
    ASSERT_TRUE(tap(*g, "Canvas/Missions/Mission1"));
    g->frames(2);
    ASSERT_EQ(engine::scenes::active_name(), "Scene");
    // The level gets 1.2 seconds of play before the body and the rig are looked at.
    g->seconds(1.2);
    EXPECT_TRUE(shown(*g, "Level/Player/Body2"));
    for (const char* other : {"Level/Player/Body0", "Level/Player/Body1", "Level/Player/Body3"}) EXPECT_FALSE(shown(*g, other)) << other;
    auto* animator = g->find("Level/Player")->get_component<engine::Animator>();
    ASSERT_TRUE(animator && animator->avatar);
    EXPECT_EQ(animator->avatar->name, "PlayerRig2");
}

TEST(MenuChain, EachBackButtonGoesOneScreenBack) {
    struct Case {
        const char* screen;
        const char* back;
        const char* lands;
    };
    // Each case starts right on its screen with no screens visited before it, so the target of a
    // back button is fixed and does not come from a history.
    for (Case c : {Case{"Shop", "Canvas/Back", "MainMenu"}, Case{"LevelSelect", "Canvas/Buttons/Back", "Shop"},
                   Case{"MissionSelect", "Canvas/Back", "LevelSelect"}}) {
        auto g = real_game({{"scene", c.screen}});
        ASSERT_TRUE(tap(*g, c.back)) << c.screen;
        g->frames(2);
        EXPECT_EQ(engine::scenes::active_name(), c.lands) << c.screen;
    }
}

TEST(MenuChain, AMissionButtonSetsTheMissionAndALockedOneDoesNothing) {
    struct Case {
        const char* button;
        bool plays;
        int mission;
    };
    // With "Tank1" at 5, missions 1 to 5 are open and Mission6 is the first locked one. Its
    // expected index of 4 equals the one the Mission5 row before it ends with, so mind the order
    // when adding or moving rows.
    for (Case c : {Case{"Mission1", true, 0}, Case{"Mission4", true, 3}, Case{"Mission5", true, 4}, Case{"Mission6", false, 4}}) {
        auto g = real_game({{"scene", "MissionSelect"}, {"prefs", {{"Tank1", 5}}}});
        // The result of the tap is part of the check: it must be false for the locked button,
        // where the other tests simply require a successful tap.
        EXPECT_EQ(tap(*g, std::string("Canvas/Missions/") + c.button), c.plays) << c.button;
        g->frames(2);
        EXPECT_EQ(engine::scenes::active_name(), c.plays ? "Scene" : "MissionSelect") << c.button;
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.mission) << c.button;
    }
}

TEST(MenuChain, TheUnlockListsPlayButtonPlaysTheCurrentMission) {
    // The mission is preset to 2 and no mission button is pressed, so the level must start with
    // that index unchanged.
    auto g = real_game({{"scene", "MissionSelect"}, {"mission", 2}});
    ASSERT_TRUE(tap(*g, "Canvas/Next"));
    g->frames(2);
    EXPECT_EQ(engine::scenes::active_name(), "Scene");
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
}

// The whole chain as `brawl run` plays it: screens in order, a won mission, next, a lost one, menu.
TEST(MenuChain, AScenarioPlaysFromStartUpThroughALevelAndBackToTheMissionList) {
    // The times matter: each tap needs its screen to be open already, so the steps leave half a
    // second or more between them. "AdConsent" is stored so that start-up passes without a tap,
    // and "Tank1" at 4 is what makes Mission4 usable at 3.0. The game is resumed at 5.0, before
    // the win is called at 5.5.
    const nlohmann::json scenario = {
        {"scene", 0},
        {"prefs", {{"AdConsent", 2}, {"Tank1", 4}}},
        {"steps",
         {{{"at", 1.5}, {"tap", "Canvas/Play"}},
          {{"at", 2.0}, {"tap", "Canvas/Play"}},
          {{"at", 2.5}, {"tap", "Canvas/Scroll/Level1"}},
          {{"at", 3.0}, {"tap", "Canvas/Missions/Mission4"}},
          {{"at", 4.5}, {"tap", "Level/Canvas/PauseBtn"}},
          {{"at", 5.0}, {"tap", "Level/Canvas/PausedPanel/Resume"}},
          {{"at", 5.5}, {"call", "GameController/GameManager.OnSuccessAfter"}},
          {{"at", 7.0}, {"tap", "Level/Canvas/SuccessPanel/Next"}},
          {{"at", 8.5}, {"call", "GameController/GameManager.OnFail"}},
          {{"at", 9.0}, {"tap", "Level/Canvas/FailedPanel/Main"}}}},
        {"until", 10}};
    testkit::TempDir data;
    const std::string trace = testkit::run_scenario_text(BRAWL_SOURCE_DIR "/content", scenario.dump(), data.str());
    std::vector<std::string> screens;
    nlohmann::json end;
    std::istringstream lines(trace);
    // The trace holds one JSON object per line. Scene events give the order of screens, and the
    // end event carries the final preferences. If no end event came, `end` would stay null and the
    // value checks below would fail.
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["ev"] == "scene") screens.push_back(j["name"]);
        if (j["ev"] == "end") end = j["prefs"];
        // The promotion loader on the menus logs its own lines; content problems come as warnings.
        if (j["ev"] == "log") {
            EXPECT_NE(j["level"], "warning") << line;
        }
    }
    // "Scene" appears twice in a row because Next after the win loads the level scene again for
    // the following mission. Main on the failure panel then leads to the mission list, not to the
    // main menu.
    EXPECT_EQ(screens, (std::vector<std::string>{"Startup", "MainMenu", "Shop", "LevelSelect", "MissionSelect", "Scene",
                                                 "Scene", "MissionSelect"}));
    // Mission 3 was won (its reward, mission 4 and the level scene opened); mission 4 was lost.
    EXPECT_EQ(end["coins"], 550);
    // The run started with 4 open missions, and the win of the fourth one (index 3) raises the
    // count to 5. The later loss adds nothing.
    EXPECT_EQ(end["Tank1"], 5);
    EXPECT_EQ(end["LevelOpen"], 5);
    EXPECT_EQ(end["AdConsent"], 2);
}

}  // namespace
