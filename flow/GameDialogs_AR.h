/*
 * Declares the component that GameManager drives through the static `instance`: the manager
 * decides when a run succeeds, fails, pauses or asks for a rating, then calls the matching method
 * here. Panels, clips and text are plain references bound by name in `reflect`, and the manager
 * also switches a few of them directly. Time scale and scene loads are handled on the manager's
 * side of these calls.
 */
#pragma once
// The panels that stop play in a level (success, failure and time up, pause, rating prompt) and
// the in-level controls they hide. Opening the success dialog pays the mission reward.
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class GameDialogs_AR : public engine::Component {
public:
    // GameManager reads this afresh for every call and takes null to mean a scene without dialogs,
    // in which case it warns and skips the dialog part.
    static engine::Ref<GameDialogs_AR> instance;
    // Static, so it is shared across instances; GameManager::OnRated sets it before it opens the
    // success dialog.
    static bool rateUsFlag;
    static bool isGameOver;

    engine::ObjectRef successPanel;
    engine::ObjectRef failedPanel;
    engine::ObjectRef pausedPanel;
    engine::ObjectRef GameControls;  // may be unset
    // GameManager hides this panel itself in OnRated and OnLater, just before it calls
    // Dia_Success.
    engine::ObjectRef RateUsPanel;
    engine::ObjectRef PauseBtn;
    engine::ObjectRef mobileControls;  // may be unset
    std::shared_ptr<engine::AudioClip> lvlComplete;
    std::shared_ptr<engine::AudioClip> lvlFail;
    std::shared_ptr<engine::AudioClip> buttonSound;
    engine::Ref<engine::Text> RewardText;

    void awake() override;
    void start() override;

    void ClearUI();
    void ShowUI();
    void Dia_Success();
    void Dia_Failed();
    void Dia_TimesUp();
    // GameManager::OnTapPause has already set the time scale to 0 when this runs, while
    // OnTapResume restores 1 before it calls Dia_Resume.
    void Dia_Paused();
    void Dia_Resume();
    void Dia_Rate();
    void Btn_Main();
    void Btn_Restart();
    void Btn_Next();
    void Btn_Resume();
    // The three empty methods are still registered as ops below, so their names stay known to the
    // registry.
    void PlayGame() {}
    void HideBanner() {}
    void ShowAdd() {}

    // The strings are separate from the C++ identifiers: renaming a member does not change its
    // registered name, and changing a string breaks whatever refers to it by that name.
    static void reflect(engine::TypeBuilder<GameDialogs_AR>& t) {
        t.field("successPanel", &GameDialogs_AR::successPanel)
            .field("failedPanel", &GameDialogs_AR::failedPanel)
            .field("pausedPanel", &GameDialogs_AR::pausedPanel)
            .field("GameControls", &GameDialogs_AR::GameControls)
            .field("RateUsPanel", &GameDialogs_AR::RateUsPanel)
            .field("PauseBtn", &GameDialogs_AR::PauseBtn)
            .field("mobileControls", &GameDialogs_AR::mobileControls)
            .field("lvlComplete", &GameDialogs_AR::lvlComplete)
            .field("lvlFail", &GameDialogs_AR::lvlFail)
            .field("buttonSound", &GameDialogs_AR::buttonSound)
            .field("RewardText", &GameDialogs_AR::RewardText)
            .op("ClearUI", &GameDialogs_AR::ClearUI)
            .op("ShowUI", &GameDialogs_AR::ShowUI)
            .op("Dia_Success", &GameDialogs_AR::Dia_Success)
            .op("Dia_Failed", &GameDialogs_AR::Dia_Failed)
            .op("Dia_TimesUp", &GameDialogs_AR::Dia_TimesUp)
            .op("Dia_Paused", &GameDialogs_AR::Dia_Paused)
            .op("Dia_Resume", &GameDialogs_AR::Dia_Resume)
            .op("Dia_Rate", &GameDialogs_AR::Dia_Rate)
            .op("Btn_Main", &GameDialogs_AR::Btn_Main)
            .op("Btn_Restart", &GameDialogs_AR::Btn_Restart)
            .op("Btn_Next", &GameDialogs_AR::Btn_Next)
            .op("Btn_Resume", &GameDialogs_AR::Btn_Resume)
            .op("PlayGame", &GameDialogs_AR::PlayGame)
            .op("HideBanner", &GameDialogs_AR::HideBanner)
            .op("ShowAdd", &GameDialogs_AR::ShowAdd);
    }

private:
    bool diaCalled = false;
};
