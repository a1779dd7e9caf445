/*
 * Switches a level between play, pause and its end by showing and hiding panels, freezing game
 * time and saving progress to prefs. The Dia_ methods put up or take down a dialog, while
 * Btn_Restart, Btn_Next and Btn_Resume set time running again. Success and failure share the
 * diaCalled latch, so whichever comes first decides the result until start() clears it. The time
 * scale is global, so a freeze made here lasts until something writes the scale again.
 */
#include "flow/GameDialogs_AR.h"

#include <string>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "flow/GlobalScripts.h"
#include "flow/scene_refs.h"

engine::Ref<GameDialogs_AR> GameDialogs_AR::instance;
bool GameDialogs_AR::rateUsFlag = false;
bool GameDialogs_AR::isGameOver = false;

namespace {

// The comma expression registers the reset during static initialisation and yields true just to
// give the constant a value.
[[maybe_unused]] const bool reset_dialogs = (engine::Registry::get().add_static_reset([] {
    GameDialogs_AR::instance = nullptr;
    GameDialogs_AR::rateUsFlag = false;
    GameDialogs_AR::isGameOver = false;
}), true);

// Looked up afresh on each call; null when there is no tagged camera or it carries no audio
// source, so callers must test the result.
engine::AudioSource* main_camera_music() {
    engine::GameObject* camera = engine::find_with_tag("MainCamera");
    return camera ? camera->get_component<engine::AudioSource>() : nullptr;
}

}  // namespace

void GameDialogs_AR::awake() { instance = this; }

// isGameOver and rateUsFlag are static and outlive the component, so a new level has to clear them
// itself.
void GameDialogs_AR::start() {
    isGameOver = false;
    diaCalled = false;
    rateUsFlag = false;
}

void GameDialogs_AR::ClearUI() {
    flow::set_shown_if_set(mobileControls, false);
    flow::set_shown(PauseBtn, false, *this, "PauseBtn");
    flow::set_shown_if_set(GameControls, false);
}

void GameDialogs_AR::ShowUI() {
    flow::set_shown_if_set(mobileControls, true);
    flow::set_shown(PauseBtn, true, *this, "PauseBtn");
    flow::set_shown_if_set(GameControls, true);
}

// The inventory pref is reset even on a repeated call; everything after the latch runs once. The
// reward is looked up before CurrLevelIndex moves on, and coins is written before the label reads
// it back.
void GameDialogs_AR::Dia_Success() {
    engine::prefs::set_int("InventoryStoredToLoad", 0);
    if (diaCalled) return;
    if (auto reward = GlobalScripts::MissionReward(GlobalScripts::CurrLevelIndex))
        engine::prefs::set_int("coins", *reward);
    if (flow::check_set(bool(RewardText), *this, "RewardText"))
        RewardText->set_text(std::to_string(engine::prefs::get_int("coins")));
    diaCalled = true;
    isGameOver = true;
    ClearUI();
    flow::play_once(*this, lvlComplete);
    flow::set_shown(successPanel, true, *this, "successPanel");
    // Completing index 2 makes next 3, and Tank1 rises to 4 unless it is already that high.
    const int next = ++GlobalScripts::CurrLevelIndex;
    // The mission after the completed one is open; the count never falls.
    if (engine::prefs::get_int("Tank1") < next + 1) engine::prefs::set_int("Tank1", next + 1);
    const int scene = engine::scenes::active_index();
    if (engine::prefs::get_int("LevelOpen") < scene + 1) engine::prefs::set_int("LevelOpen", scene);
    flow::set_shown(PauseBtn, false, *this, "PauseBtn");
    rateUsFlag = false;
    engine::time::set_time_scale(0.0f);
}

// The music stops ahead of the latch test, so it goes quiet even when a result is already showing.
void GameDialogs_AR::Dia_Failed() {
    if (auto* music = main_camera_music()) music->stop();
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    flow::play_once(*this, lvlFail);
    flow::set_shown_if_set(GameControls, false);
    ClearUI();
    flow::set_shown(failedPanel, true, *this, "failedPanel");
    flow::set_shown(PauseBtn, false, *this, "PauseBtn");
    engine::time::set_time_scale(0.0f);
}

void GameDialogs_AR::Dia_TimesUp() {
    engine::prefs::set_int("InventoryStoredToLoad", 0);
    // Ends this component's stepped tasks; those waiting on real seconds would otherwise carry on
    // through the freeze.
    stop_all_tasks();
    engine::time::set_time_scale(0.0f);
    flow::set_shown_if_set(GameControls, false);
    flow::set_shown(PauseBtn, false, *this, "PauseBtn");
    ClearUI();
    flow::set_shown(failedPanel, true, *this, "failedPanel");
}

void GameDialogs_AR::Dia_Paused() {
    flow::play_once(*this, buttonSound);
    engine::time::set_time_scale(0.0f);
    flow::set_shown_if_set(GameControls, false);
    flow::set_shown(pausedPanel, true, *this, "pausedPanel");
    ClearUI();
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->stop();
}

// Leaves the time scale and the camera music alone; Btn_Resume restores those.
void GameDialogs_AR::Dia_Resume() {
    flow::set_shown(PauseBtn, true, *this, "PauseBtn");
    ShowUI();
    flow::play_once(*this, buttonSound);
    flow::set_shown_if_set(GameControls, true);
    flow::set_shown(pausedPanel, false, *this, "pausedPanel");
}

void GameDialogs_AR::Dia_Rate() { flow::set_shown(RateUsPanel, true, *this, "RateUsPanel"); }

void GameDialogs_AR::Btn_Main() { flow::play_once(*this, buttonSound); }

void GameDialogs_AR::Btn_Restart() {
    engine::prefs::set_int("InventoryStoredToLoad", 0);
    flow::play_once(*this, buttonSound);
    engine::time::set_time_scale(1.0f);
}

void GameDialogs_AR::Btn_Next() {
    engine::time::set_time_scale(1.0f);
    flow::play_once(*this, buttonSound);
}

void GameDialogs_AR::Btn_Resume() {
    flow::play_once(*this, buttonSound);
    flow::set_shown(PauseBtn, true, *this, "PauseBtn");
    engine::time::set_time_scale(1.0f);
    ShowUI();
    if (auto* music = main_camera_music()) music->play();
}

BRAWL_COMPONENT(GameDialogs_AR)
