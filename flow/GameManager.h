/*
 * Declares a component that other code reaches through the static `instance` and that delayed
 * calls reach by registered name. The outcome methods come in an immediate and a delayed form, and
 * the delayed ones end in the immediate ones or in the rating prompt. All of them rely on the
 * scene references below, which are bound by name in `reflect`.
 */
#pragma once
// The level run manager: brings the hero and controls in, and is the one place every level
// ends through (success, failure) and the in-level buttons act through.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class GameManager : public engine::Component {
public:
    // Set in `awake` and cleared by the registry's static reset; TimeController tests it before
    // failing a level.
    static engine::Ref<GameManager> instance;

    engine::ObjectRef PlayButton;
    engine::ObjectRef CAdd;
    engine::ObjectRef Player;
    engine::ObjectRef Camera2;
    // Read only as a condition in closeCAdds, which brings the mobile controls back while this
    // object is active.
    engine::ObjectRef obj1;
    // Shown one second after `awake`, and hidden again on failure, on delayed success and on
    // pause.
    engine::ObjectRef Controls;
    engine::ObjectRef Player_Hammer;

    void awake() override;
    void on_application_quit() override;

    // Entry points of the missions, enemies, hero and clock.
    void OnFail();
    // Only schedules OnFail, so the controls stay visible until the delay has passed.
    void OnFailAfter(float time);
    void OnSuccess();
    // Hides the controls at once, then leads to OnSuccess or OnSuccessRate a second later.
    void OnSuccessAfter();

    // Buttons of the level and delayed calls.
    void StartGame();
    void StartTheGamePlay();
    void OnSuccessRate();
    // OnRated and OnLater are the two answers to the prompt; each hides the panel and moves on to
    // the success dialog.
    void OnRated();
    void OnLater();
    void OnTapPause();
    void OnTapResume();
    void OnTapRestart();
    void OnTapMain();
    void OnTapNext();
    void closeCAdds();
    void ShowAltAdds() {}
    void Startfunc() {}

    // OnFail, OnSuccess and OnSuccessRate are scheduled by these strings in the source file, so a
    // renamed op must be changed in both places.
    static void reflect(engine::TypeBuilder<GameManager>& t) {
        t.field("PlayButton", &GameManager::PlayButton)
            .field("CAdd", &GameManager::CAdd)
            .field("Player", &GameManager::Player)
            .field("Camera2", &GameManager::Camera2)
            .field("obj1", &GameManager::obj1)
            .field("Controls", &GameManager::Controls)
            .field("Player_Hammer", &GameManager::Player_Hammer)
            .op("OnFail", &GameManager::OnFail)
            .op("OnFailAfter", &GameManager::OnFailAfter)
            .op("OnSuccess", &GameManager::OnSuccess)
            .op("OnSuccessAfter", &GameManager::OnSuccessAfter)
            .op("StartGame", &GameManager::StartGame)
            .op("StartTheGamePlay", &GameManager::StartTheGamePlay)
            .op("OnSuccessRate", &GameManager::OnSuccessRate)
            .op("OnRated", &GameManager::OnRated)
            .op("OnLater", &GameManager::OnLater)
            .op("OnTapPause", &GameManager::OnTapPause)
            .op("OnTapResume", &GameManager::OnTapResume)
            .op("OnTapRestart", &GameManager::OnTapRestart)
            .op("OnTapMain", &GameManager::OnTapMain)
            .op("OnTapNext", &GameManager::OnTapNext)
            .op("closeCAdds", &GameManager::closeCAdds)
            .op("ShowAltAdds", &GameManager::ShowAltAdds)
            .op("Startfunc", &GameManager::Startfunc);
    }

private:
    engine::Task bring_in_play();
};
