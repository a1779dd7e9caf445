// The result dialogs: the reward, the open-mission and open-level counts, once-only results,
// and the rating prompt before the success dialog.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "flow/GameDialogs_AR.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "level_fixture.h"

using flowtest::level_game;
using flowtest::shown;

namespace {

// A level at the mission with the given saved progress, past its first frame.
std::unique_ptr<testkit::Game> level(int mission, nlohmann::json prefs = nlohmann::json::object()) {
    // The saved values go in through the scenario, so they are in place before the level's first
    // frame.
    auto g = level_game(nlohmann::json{{"scene", "Scene"}, {"mission", mission}, {"prefs", prefs}}.dump());
    g->frames(1);
    return g;
}

TEST(SuccessDialog, PaysTheMissionRewardAsTheNewBalanceAndShowsIt) {
    struct Case {
        int mission, before, after;
    };
    // The reward replaces the balance instead of adding to it: mission 3 ends at 550 from 5000 as
    // well as from 0. Missions 10 and 12 have no reward here and leave the 777 coins as they were.
    for (Case c : {Case{3, 5000, 550}, Case{3, 0, 550}, Case{0, 5000, 100}, Case{9, 10, 1450}, Case{10, 777, 777},
                   Case{12, 777, 777}}) {
        auto g = level(c.mission, {{"coins", c.before}});
        GameManager::instance->OnSuccess();
        EXPECT_EQ(engine::prefs::get_int("coins"), c.after) << c.mission;
        EXPECT_EQ(flowtest::text_of(*g, "Canvas/Success/Reward"), std::to_string(c.after)) << c.mission;
        // Winning already moves the current index on, before any button in the dialog is pressed.
        // Restart and next both start from this raised index.
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.mission + 1);
        EXPECT_TRUE(shown(*g, "Canvas/Success"));
        EXPECT_FALSE(shown(*g, "Canvas/PauseBtn"));
        EXPECT_EQ(engine::time::time_scale(), 0.0f);
        EXPECT_EQ(flowtest::sounds(*g, "won"), 1);
    }
}

TEST(SuccessDialog, RaisesTheOpenMissionsToTheOneAfterTheWonMissionButNeverLowersThem) {
    struct Case {
        int mission;
        std::optional<int> before;
        int after;
    };
    // Winning mission m asks for m + 2 open missions: mission 1 raises 2 to 3, and mission 12
    // raises 3 to 14. Mission 0 asks for 2, which is below the saved 5, so 5 stays.
    for (Case c : {Case{1, 2, 3}, Case{0, 5, 5}, Case{4, std::nullopt, 6}, Case{12, 3, 14}}) {
        // Without a starting value the key is left out altogether, which tests a first win with
        // nothing saved rather than a saved zero.
        auto g = level(c.mission, c.before ? nlohmann::json{{"Tank1", *c.before}} : nlohmann::json::object());
        GameManager::instance->OnSuccess();
        EXPECT_EQ(engine::prefs::get_int("Tank1"), c.after) << c.mission;
    }
}

TEST(SuccessDialog, OpensTheLevelListUpToTheBuildIndexOfTheWonLevel) {
    struct Case {
        std::optional<int> before;
        int after;
    };
    // The level scene has build index 5, so a missing or lower value rises to 5 while a saved 7 is
    // kept.
    for (Case c : {Case{std::nullopt, 5}, Case{3, 5}, Case{5, 5}, Case{7, 7}}) {
        auto g = level(1, c.before ? nlohmann::json{{"LevelOpen", *c.before}} : nlohmann::json::object());
        GameManager::instance->OnSuccess();
        EXPECT_EQ(engine::prefs::get_int("LevelOpen"), c.after);
    }
}

TEST(SuccessDialog, AfterAFailureItOnlyClearsTheInventoryFlagAndPaysNothing) {
    auto g = level(3, {{"coins", 20}, {"InventoryStoredToLoad", 1}});
    // The first result decides the level. The later success must leave coins and mission index
    // alone, though the inventory flag and the open level are still written.
    GameManager::instance->OnFail();
    g->seconds(1.0);
    GameManager::instance->OnSuccess();
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_FALSE(shown(*g, "Canvas/Success"));
    EXPECT_EQ(engine::prefs::get_int("coins"), 20);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
    EXPECT_EQ(engine::prefs::get_int("InventoryStoredToLoad"), 0);
    EXPECT_EQ(engine::prefs::get_int("LevelOpen"), 5) << "the run manager still opens the level";
    EXPECT_TRUE(GameDialogs_AR::isGameOver);
}

TEST(FailureDialog, ASecondFailureOnlyStopsTheLevelMusicAgain) {
    auto g = level(1);
    auto* music = g->find("Camera")->get_component<engine::AudioSource>();
    music->play();
    GameManager::instance->OnFail();
    EXPECT_FALSE(music->is_playing());
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_EQ(engine::time::time_scale(), 0.0f);
    // The music is started again by hand so that the second stop can be seen. The losing sound, in
    // contrast, must stay at one.
    music->play();
    GameManager::instance->OnFail();
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(flowtest::sounds(*g, "lost"), 1);
}

TEST(FailureDialog, TimeUpShowsTheFailurePanelWithoutDecidingTheResult) {
    auto g = level(2, {{"coins", 5}});
    // The time-up dialog is called directly, without the clock. It stops time and shows the panel
    // but leaves isGameOver unset and plays no losing sound, so the success that follows still
    // pays mission 2's 400.
    GameDialogs_AR::instance->Dia_TimesUp();
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_EQ(engine::time::time_scale(), 0.0f);
    EXPECT_EQ(flowtest::sounds(*g, "lost"), 0);
    EXPECT_FALSE(GameDialogs_AR::isGameOver);
    GameManager::instance->OnSuccess();
    EXPECT_EQ(engine::prefs::get_int("coins"), 400) << "time up leaves the result open";
}

TEST(RatingPrompt, ComesAfterMissionsTwoAndFiveUntilRatedOrPutOffTwice) {
    struct Case {
        int mission, seen, rated;
        bool prompt;
    };
    // The prompt needs mission 2 or 5, fewer than two earlier postponements and no rating.
    // Missions 3 and 4 go straight to the success dialog even with nothing seen or rated.
    for (Case c : {Case{2, 0, 0, true}, Case{2, 1, 0, true}, Case{2, 2, 0, false}, Case{2, 0, 1, false}, Case{5, 1, 0, true},
                   Case{5, 2, 0, false}, Case{5, 0, 1, false}, Case{3, 0, 0, false}, Case{4, 0, 0, false}}) {
        auto g = level(c.mission, {{"RateSeen", c.seen}, {"Rated", c.rated}});
        // The controls start inactive and come in after one game second. Without this wait the
        // check that the announcement hides them would pass for nothing.
        g->seconds(1.0);
        GameManager::instance->OnSuccessAfter();
        EXPECT_FALSE(shown(*g, "Canvas/Controls"));
        // 0.9 and 0.2 seconds straddle the one-second delay between the announcement and whichever
        // panel follows it.
        g->seconds(0.9);
        EXPECT_FALSE(shown(*g, "Canvas/Rate") || shown(*g, "Canvas/Success")) << "one second passes first";
        g->seconds(0.2);
        EXPECT_EQ(shown(*g, "Canvas/Rate"), c.prompt) << c.mission << " seen " << c.seen << " rated " << c.rated;
        EXPECT_EQ(shown(*g, "Canvas/Success"), !c.prompt);
        EXPECT_EQ(engine::time::time_scale(), c.prompt ? 1.0f : 0.0f) << "the level runs on under the prompt";
    }
}

TEST(RatingPrompt, PuttingItOffTwiceMeansItNeverReturns) {
    auto g = level(2);
    for (int round = 1; round <= 3; ++round) {
        // Each success moves the index on to 3, where no prompt is due, so it is set back to 2
        // before the restart reads it.
        GlobalScripts::CurrLevelIndex = 2;
        // The restart also sets time running again; the success dialog of the previous round left
        // it stopped, and the delays below count game time.
        GameManager::instance->OnTapRestart();
        g->seconds(1.5);
        GameManager::instance->OnSuccessAfter();
        g->seconds(1.1);
        if (round <= 2) {
            ASSERT_TRUE(shown(*g, "Canvas/Rate")) << round;
            // Putting the prompt off opens the success dialog at once and counts the postponement.
            // RateSeen is 1 after the first round and 2 after the second, which keeps the prompt
            // away in the third.
            GameManager::instance->OnLater();
            EXPECT_FALSE(shown(*g, "Canvas/Rate"));
            EXPECT_TRUE(shown(*g, "Canvas/Success"));
            EXPECT_EQ(engine::prefs::get_int("RateSeen"), round);
        } else {
            EXPECT_FALSE(shown(*g, "Canvas/Rate"));
            EXPECT_TRUE(shown(*g, "Canvas/Success"));
        }
    }
}

TEST(RatingPrompt, RatingOpensTheSuccessDialogAndEndsThePromptForGood) {
    auto g = level(2);
    GameManager::instance->OnSuccessAfter();
    g->seconds(1.1);
    // The rating is what releases the success dialog here, so the reward of 400 is paid after it
    // and not while the prompt is open.
    GameManager::instance->OnRated();
    EXPECT_EQ(engine::prefs::get_int("Rated"), 1);
    EXPECT_FALSE(shown(*g, "Canvas/Rate"));
    EXPECT_TRUE(shown(*g, "Canvas/Success"));
    EXPECT_FALSE(GameDialogs_AR::rateUsFlag) << "the success dialog clears the flag";
    EXPECT_EQ(engine::prefs::get_int("coins"), 400);
    // Mission 5 would be due for a prompt again, and it was never put off in this test, so the
    // saved rating alone has to hold it back.
    GlobalScripts::CurrLevelIndex = 5;
    GameManager::instance->OnTapRestart();
    g->seconds(1.5);
    GameManager::instance->OnSuccessAfter();
    g->seconds(1.1);
    EXPECT_FALSE(shown(*g, "Canvas/Rate"));
    EXPECT_TRUE(shown(*g, "Canvas/Success"));
}

}  // namespace
