/*
 * Declares the menu's references and button handlers, registered by name in reflect. The objects
 * play, feedback, exitbt and playerobj1 form a group that show_menu switches as one, always
 * opposite to dialogexit.
 */
#pragma once
// The main menu: the coin balance and the handlers of its buttons (play, continue, rate, more
// games, exit with its confirmation).
#include <memory>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class MainMenu_AR : public engine::Component {
public:
    engine::ObjectRef dialogexit;
    engine::ObjectRef play;
    engine::ObjectRef feedback;
    engine::ObjectRef exitbt;
    engine::ObjectRef playerobj1;
    std::shared_ptr<engine::AudioClip> buttonSound;
    // Written only in start, so a balance that changes later is not shown until start runs again.
    engine::Ref<engine::Text> coinsText;
    int coins = 0;  // shown while "coins" has never been stored

    void start() override;
    void Play();
    // Does the same as Play; no saved position is consulted.
    void Continue();
    void FeedBack();
    void moreapps();
    void Exit();
    void ButtonYes();
    void ButtonNo();

    static void reflect(engine::TypeBuilder<MainMenu_AR>& t) {
        t.field("dialogexit", &MainMenu_AR::dialogexit)
            .field("play", &MainMenu_AR::play)
            .field("feedback", &MainMenu_AR::feedback)
            .field("exitbt", &MainMenu_AR::exitbt)
            .field("playerobj1", &MainMenu_AR::playerobj1)
            .field("buttonSound", &MainMenu_AR::buttonSound)
            .field("coinsText", &MainMenu_AR::coinsText)
            .field("coins", &MainMenu_AR::coins)
            .op("Play", &MainMenu_AR::Play)
            .op("Continue", &MainMenu_AR::Continue)
            .op("FeedBack", &MainMenu_AR::FeedBack)
            .op("moreapps", &MainMenu_AR::moreapps)
            .op("Exit", &MainMenu_AR::Exit)
            .op("ButtonYes", &MainMenu_AR::ButtonYes)
            .op("ButtonNo", &MainMenu_AR::ButtonNo);
    }

private:
    // An object added to the menu must be added to this method too, or it stays visible while the
    // exit dialog is up.
    void show_menu(bool on);
};
