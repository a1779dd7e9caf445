/*
 * Shows the coin balance at start and answers the menu's buttons. Rating and more games go through
 * the BriskoAds facade, the rest straight to the engine. Exit and ButtonNo are a pair: one shows
 * the dialog and hides the menu objects, the other reverses both.
 */
#include "menus/MainMenu_AR.h"

#include <string>

#include "engine/app.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "flow/scene_refs.h"
#include "menus/BriskoAds.h"

void MainMenu_AR::start() {
    if (flow::check_set(bool(coinsText), *this, "coinsText"))
        coinsText->set_text(std::to_string(engine::prefs::get_int("coins", coins)));
}

void MainMenu_AR::Play() {
    flow::play_once(*this, buttonSound);
    // Loads the scene that follows this one in the build order, so reordering scenes changes where
    // Play leads.
    engine::scenes::load(engine::scenes::active_index() + 1);
}

void MainMenu_AR::Continue() { Play(); }

void MainMenu_AR::FeedBack() {
    flow::play_once(*this, buttonSound);
    // Instance() returns null when no facade could be found or made; the press then only plays its
    // sound.
    if (auto* ads = BriskoAds::Instance()) ads->RateUs();
}

void MainMenu_AR::moreapps() {
    flow::play_once(*this, buttonSound);
    if (auto* ads = BriskoAds::Instance()) ads->MoreApps();
}

void MainMenu_AR::Exit() {
    flow::play_once(*this, buttonSound);
    flow::set_shown(dialogexit, true, *this, "dialogexit");
    show_menu(false);
}

void MainMenu_AR::ButtonYes() {
    flow::play_once(*this, buttonSound);
    engine::app::quit();
}

void MainMenu_AR::ButtonNo() {
    flow::play_once(*this, buttonSound);
    flow::set_shown(dialogexit, false, *this, "dialogexit");
    show_menu(true);
}

// The menu objects the exit dialog covers, in this order.
void MainMenu_AR::show_menu(bool on) {
    flow::set_shown(play, on, *this, "play");
    flow::set_shown(feedback, on, *this, "feedback");
    flow::set_shown(exitbt, on, *this, "exitbt");
    flow::set_shown(playerobj1, on, *this, "playerobj1");
}

BRAWL_COMPONENT(MainMenu_AR)
