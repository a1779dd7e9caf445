// The level run manager: bringing play in, pause and resume, delayed results, restart, next, main menu.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "flow/GameDialogs_AR.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "level_fixture.h"

using flowtest::level_game;
using flowtest::shown;

namespace {

// The index is joined in as plain digits, so the text stays valid JSON for negative numbers too.
std::string at_mission(int index) { return R"({"scene": "Scene", "mission": )" + std::to_string(index) + "}"; }

TEST(RunManager, BringsTheHeroControlsAndPlayCameraInOneGameSecondAfterTheSceneStarts) {
    auto g = level_game();
    g->frames(1);
    EXPECT_TRUE(shown(*g, "Canvas/CAdd/PlayButton"));
    EXPECT_EQ(engine::time::time_scale(), 1.0f);
    // 0.9 and 0.2 seconds straddle the one second after which the hero, the controls and the
    // second camera come in together.
    g->seconds(0.9);
    for (const char* path : {"Player", "Canvas/Controls", "Camera2"}) EXPECT_FALSE(shown(*g, path)) << path;
    g->seconds(0.2);
    for (const char* path : {"Player", "Canvas/Controls", "Camera2"}) EXPECT_TRUE(shown(*g, path)) << path;
}

TEST(RunManager, TheGameplaySceneEnteredWithoutAMissionButtonPlaysMissionFour) {
    // The default scenario names the scene but no mission, which leaves the index at its fallback
    // of 4. The clock then confirms that the level really uses it, as 08:20 is that mission's
    // limit.
    auto g = level_game();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
    g->frames(1);
    EXPECT_EQ(flowtest::text_of(*g, "Canvas/Clock"), "08:20");
}

TEST(RunManager, PauseStopsTimeAndShowsThePanelResumeGivesTheControlsBack) {
    auto g = level_game();
    // The controls have to be in before the pause, or their absence below would prove nothing.
    g->seconds(1.5);
    ASSERT_TRUE(flowtest::tap(*g, "Canvas/PauseBtn"));
    EXPECT_EQ(engine::time::time_scale(), 0.0f);
    EXPECT_TRUE(shown(*g, "Canvas/Paused"));
    for (const char* path : {"Canvas/Controls", "Canvas/PauseBtn", "Canvas/Mobile"}) EXPECT_FALSE(shown(*g, path)) << path;
    GameManager::instance->OnTapResume();
    EXPECT_EQ(engine::time::time_scale(), 1.0f);
    EXPECT_FALSE(shown(*g, "Canvas/Paused"));
    for (const char* path : {"Canvas/Controls", "Canvas/PauseBtn", "Canvas/Mobile"}) EXPECT_TRUE(shown(*g, path)) << path;
    // One click comes from the pause and one from the resume.
    EXPECT_EQ(flowtest::sounds(*g, "click"), 2);
}

TEST(RunManager, ADelayedFailureCountsOnlyUnpausedGameTime) {
    auto g = level_game();
    g->frames(1);
    GameManager::instance->OnFailAfter(2.0f);
    // Half a second counts before the pause and 1.4 after it, 1.9 of the 2 seconds in total, so
    // the failure is still due; 0.2 more brings it. The five paused seconds must not count, or it
    // would have come during the pause.
    g->seconds(0.5);
    GameManager::instance->OnTapPause();
    g->seconds(5.0);
    EXPECT_FALSE(shown(*g, "Canvas/Failed"));
    GameManager::instance->OnTapResume();
    g->seconds(1.4);
    EXPECT_FALSE(shown(*g, "Canvas/Failed"));
    g->seconds(0.2);
    EXPECT_TRUE(shown(*g, "Canvas/Failed"));
    EXPECT_FALSE(shown(*g, "Canvas/Controls"));
}

TEST(RunManager, ASuccessAnnouncedJustBeforeAPauseOpensItsDialogOnlyAfterTheResume) {
    auto g = level_game(at_mission(3));
    g->seconds(1.5);
    GameManager::instance->OnSuccessAfter();
    EXPECT_FALSE(shown(*g, "Canvas/Controls"));
    // The dialog follows one second after the announcement: 0.5 before the pause and 0.6 after the
    // resume make 1.1, while the three paused seconds add nothing.
    g->seconds(0.5);
    GameManager::instance->OnTapPause();
    g->seconds(3.0);
    EXPECT_FALSE(shown(*g, "Canvas/Success"));
    GameManager::instance->OnTapResume();
    g->seconds(0.6);
    EXPECT_TRUE(shown(*g, "Canvas/Success"));
}

TEST(RunManager, NextPlaysTheFollowingMissionAndWrapsToTheFirstFromMissionFive) {
    struct Case {
        int won, next;
    };
    // The success has already raised the index by one, so next must not raise it again. Winning
    // mission 2 leaves 3, which is played as it is; winning 4 leaves 5, which wraps to 0, and so
    // does the 12 left by mission 11.
    for (Case c : {Case{4, 0}, Case{2, 3}, Case{0, 1}, Case{11, 0}}) {
        auto g = level_game(at_mission(c.won));
        g->frames(1);
        GameManager::instance->OnSuccess();
        GameManager::instance->OnTapNext();
        g->frames(1);
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.next) << c.won;
        EXPECT_EQ(engine::time::time_scale(), 1.0f) << c.won;
        // One event is the first load and the other the reload, so a second reload would be
        // noticed.
        EXPECT_EQ(g->events("scene").size(), 2u) << c.won;
        EXPECT_FALSE(shown(*g, "Canvas/Success")) << "a fresh scene, " << c.won;
    }
}

TEST(RunManager, RestartReloadsTheSceneAtTheCurrentIndexAndRunningTime) {
    struct Case {
        bool won;
        int index_after;
    };
    for (Case c : {Case{false, 2}, Case{true, 3}}) {
        auto g = level_game(at_mission(2));
        g->frames(1);
        // Both branches stop time, so the running time expected after the restart is the restart's
        // own doing. They differ in the index: the pause keeps 2, while the win raises it to 3
        // before the scene is reloaded.
        if (c.won) GameManager::instance->OnSuccess();
        else GameManager::instance->OnTapPause();
        GameManager::instance->OnTapRestart();
        EXPECT_EQ(engine::time::time_scale(), 1.0f);
        g->frames(2);
        EXPECT_EQ(engine::scenes::active_name(), "Scene");
        EXPECT_EQ(g->events("scene").size(), 2u);
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.index_after) << c.won;
        // The fallback of -1 tells a missing key from a stored 0, so this passes only if the value
        // was written.
        EXPECT_EQ(engine::prefs::get_int("InventoryStoredToLoad", -1), 0);
    }
}

TEST(RunManager, MainMenuFromThePauseLoadsBuildIndexFourAtTimeScaleOne) {
    auto g = level_game();
    g->frames(1);
    GameManager::instance->OnTapPause();
    GameManager::instance->OnTapMain();
    // The scene change takes effect within the next frame, so the active index is read after it.
    g->frames(1);
    EXPECT_EQ(engine::scenes::active_index(), 4);
    EXPECT_EQ(engine::time::time_scale(), 1.0f);
    EXPECT_FALSE(GameManager::instance) << "the level's run manager went with its scene";
}

TEST(RunManager, ClosingTheOverlayShowsTheTouchControlsOnlyOnceTheHeroIsIn) {
    auto g = level_game();
    g->frames(1);
    // The touch controls and the pause button are active in the scene, so they are cleared first;
    // what is visible afterwards was shown by the closing call.
    GameDialogs_AR::instance->ClearUI();
    // Time is stopped by hand so that the closing call can be seen to start it again. No game time
    // passes meanwhile, so the hero is still due.
    engine::time::set_time_scale(0.0f);
    GameManager::instance->closeCAdds();
    EXPECT_FALSE(shown(*g, "Canvas/Mobile")) << "the hero is not in yet";
    EXPECT_FALSE(shown(*g, "Canvas/CAdd"));
    EXPECT_TRUE(shown(*g, "Canvas/PauseBtn"));
    EXPECT_EQ(engine::time::time_scale(), 1.0f);
    // This brings the hero in, after which the same two calls must show the touch controls as
    // well.
    g->seconds(1.1);
    GameDialogs_AR::instance->ClearUI();
    GameManager::instance->closeCAdds();
    EXPECT_TRUE(shown(*g, "Canvas/Mobile"));
}

TEST(RunManager, ThePlayButtonStartsTheLevelMusicAndShowsTheControls) {
    auto g = level_game();
    // The hero has to be in before the tap, as closing the overlay would otherwise leave the touch
    // controls hidden.
    g->seconds(1.1);
    // One tap runs both calls wired to the button: StartGame first, then closeCAdds, which removes
    // the overlay the button itself sits on.
    ASSERT_TRUE(flowtest::tap(*g, "Canvas/CAdd/PlayButton"));
    EXPECT_TRUE(g->find("Camera")->get_component<engine::AudioSource>()->is_playing());
    EXPECT_FALSE(shown(*g, "Canvas/CAdd"));
    for (const char* path : {"Canvas/Controls", "Canvas/PauseBtn", "Canvas/Mobile"}) EXPECT_TRUE(shown(*g, path)) << path;
}

TEST(RunManager, QuittingDuringALevelRecordsThatTheInventoryIsToBeLoaded) {
    auto g = level_game();
    g->frames(1);
    // Finishing the session stands for quitting the game. The flag is read from the closing event,
    // which carries the saved values as they were at the end.
    g->session().finish();
    auto end = g->events("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["prefs"]["InventoryStoredToLoad"], 1);
}

}  // namespace
