/*
 * Turns the outcome of a run and the button taps into dialog calls, time scale changes, scene
 * loads and saved progress. A delayed success hides the controls, waits, and then either opens the
 * success dialog through OnSuccess or shows the rating prompt, whose two answers lead to the same
 * dialog. The mission index in GlobalScripts survives scene reloads and selects what the reloaded
 * scene plays. The time scale is global too, so the handlers that leave a pause set it back to 1.
 */
#include "flow/GameManager.h"

#include <climits>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "flow/GameDialogs_AR.h"
#include "flow/GlobalScripts.h"
#include "flow/scene_refs.h"

engine::Ref<GameManager> GameManager::instance;

namespace {

// The comma expression gives the registration call a value to initialise a static with, so it runs
// at program start; the reset then drops the manager of the previous run.
[[maybe_unused]] const bool reset_instance = (engine::Registry::get().add_static_reset([] { GameManager::instance = nullptr; }), true);

// May return null, so callers guard the dialog call alone and their other steps, such as restoring
// time or loading a scene, still happen.
GameDialogs_AR* dialogs() {
    GameDialogs_AR* d = GameDialogs_AR::instance.get();
    if (!d) engine::log::warn_once("GameManager: no GameDialogs_AR in the scene");
    return d;
}

// "LevelOpen" counts the open entries of the level list; a level's success opens up to its scene.
void open_levels_up_to(int build_index) {
    // Never lowers the stored value: for scene 5 a stored 3 becomes 5, a stored 5 is written again
    // unchanged, and a stored 6 stays.
    if (engine::prefs::get_int("LevelOpen") < build_index + 1) engine::prefs::set_int("LevelOpen", build_index);
}

}  // namespace

void GameManager::awake() {
    flow::set_shown(PlayButton, true, *this, "PlayButton");
    engine::start_task(*this, bring_in_play());
    instance = this;
    // The scale may still be 0 from a pause in the scene before; without this line the new level
    // could start frozen.
    engine::time::set_time_scale(1.0f);
}

engine::Task GameManager::bring_in_play() {
    co_await engine::wait_seconds(1.0);
    flow::set_shown(Player, true, *this, "Player");
    flow::set_shown(Controls, true, *this, "Controls");
    flow::set_shown(Camera2, true, *this, "Camera2");
}

void GameManager::on_application_quit() { engine::prefs::set_int("InventoryStoredToLoad", 1); }

void GameManager::OnFail() {
    flow::set_shown(Controls, false, *this, "Controls");
    if (auto* d = dialogs()) d->Dia_Failed();
}

// The call is scheduled by name, so the string has to match the op registered in `reflect`.
void GameManager::OnFailAfter(float time) { invoke("OnFail", time); }

void GameManager::OnSuccess() {
    if (auto* d = dialogs()) d->Dia_Success();
    open_levels_up_to(engine::scenes::active_index());
}

void GameManager::OnSuccessAfter() {
    flow::set_shown(Controls, false, *this, "Controls");
    const int i = GlobalScripts::CurrLevelIndex;
    const int seen = engine::prefs::get_int("RateSeen", 0);
    const bool rated = engine::prefs::get_int("Rated", 0) == 1;
    // The prompt comes after missions 2 and 5 until the player has rated or put it off twice.
    const bool prompt = !rated && ((i == 2 && seen < 2) || (i == 5 && seen <= 1));
    // With mission index 2, Rated 0 and RateSeen 1 the prompt is chosen; with RateSeen 2 the
    // success dialog comes directly. The choice is made now, before the one-second delay.
    invoke(prompt ? "OnSuccessRate" : "OnSuccess", 1.0f);
}

void GameManager::StartGame() { StartTheGamePlay(); }

void GameManager::StartTheGamePlay() {
    engine::time::set_time_scale(1.0f);
    if (auto* d = dialogs()) d->ShowUI();
    engine::GameObject* camera = engine::find_with_tag("MainCamera");
    if (auto* music = camera ? camera->get_component<engine::AudioSource>() : nullptr) music->play();
}

void GameManager::OnSuccessRate() {
    if (auto* d = dialogs()) d->Dia_Rate();
}

void GameManager::OnRated() {
    // The flag and the stored "Rated" value are both written before Dia_Success runs, and also
    // when the scene has no dialogs. The stored 1 keeps OnSuccessAfter from prompting again.
    GameDialogs_AR::rateUsFlag = true;
    auto* d = dialogs();
    if (d) flow::set_shown(d->RateUsPanel, false, *d, "RateUsPanel");
    engine::prefs::set_int("Rated", 1);
    if (d) d->Dia_Success();
}

void GameManager::OnLater() {
    auto* d = dialogs();
    if (d) {
        flow::set_shown(d->RateUsPanel, false, *d, "RateUsPanel");
        d->Dia_Success();
    }
    // Saturates: a tampered store holding the largest int must not overflow.
    const int seen = engine::prefs::get_int("RateSeen", 0);
    engine::prefs::set_int("RateSeen", seen == INT_MAX ? seen : seen + 1);
}

void GameManager::OnTapPause() {
    flow::set_shown(Controls, false, *this, "Controls");
    engine::time::set_time_scale(0.0f);
    if (auto* d = dialogs()) d->Dia_Paused();
}

void GameManager::OnTapResume() {
    engine::time::set_time_scale(1.0f);
    if (auto* d = dialogs()) d->Dia_Resume();
}

void GameManager::OnTapRestart() {
    // A restart can come from the paused state, where the scale is 0. The mission index is left
    // alone here, so it is up to Btn_Restart whether it changes before the reload.
    engine::time::set_time_scale(1.0f);
    if (auto* d = dialogs()) d->Btn_Restart();
    engine::scenes::load_async(engine::scenes::active_name());
}

void GameManager::OnTapMain() {
    if (auto* d = dialogs()) d->Btn_Main();
    engine::time::set_time_scale(1.0f);
    engine::scenes::load(4);
}

void GameManager::OnTapNext() {
    if (auto* d = dialogs()) d->Btn_Next();
    // Wraps after Btn_Next has run, so a change made there is covered: 5 or more becomes 0, while
    // 4 is kept. The same scene is then loaded again and differs only by this index.
    if (GlobalScripts::CurrLevelIndex >= 5) GlobalScripts::CurrLevelIndex = 0;
    engine::scenes::load(engine::scenes::active_name());
}

void GameManager::closeCAdds() {
    auto* d = dialogs();
    // The controls return only while obj1 is active in the scene. An unset `mobileControls` is
    // allowed, hence the plain test in place of set_shown, which would log it.
    if (obj1 && obj1->active_in_hierarchy() && d && d->mobileControls) d->mobileControls->set_active(true);
    flow::set_shown(CAdd, false, *this, "CAdd");
    if (d) flow::set_shown(d->PauseBtn, true, *d, "PauseBtn");
    engine::time::set_time_scale(1.0f);
}

BRAWL_COMPONENT(GameManager)
