/*
 * Asks for the ad choice and then moves on to scene 1. start either shows the panel, whose buttons
 * lead to answer, or, with an answer already stored, hides it and waits splashTime first. Both
 * routes end in the same load.
 */
#include "menus/StartupConsent.h"

#include "engine/app.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "flow/scene_refs.h"

namespace {
// These numbers are saved under "AdConsent", so changing them would misread answers already
// stored.
constexpr int kAccepted = 1, kDeclined = 2;
}  // namespace

void StartupConsent::start() {
    engine::prefs::set_string("GameId", engine::app::setting("GameId"));
    const int stored = engine::prefs::get_int("AdConsent");
    // Anything but a recorded answer (never asked, or a damaged value) asks again.
    const bool answered = stored == kAccepted || stored == kDeclined;
    flow::set_shown(consentPanel, !answered, *this, "consentPanel");
    if (answered) engine::start_task(*this, go_on_after_splash());
}

void StartupConsent::OnAccept() { answer(kAccepted); }

void StartupConsent::OnDecline() { answer(kDeclined); }

void StartupConsent::answer(int consent) {
    flow::play_once(*this, buttonSound);
    engine::prefs::set_int("AdConsent", consent);
    flow::set_shown(consentPanel, false, *this, "consentPanel");
    engine::scenes::load(1);
}

engine::Task StartupConsent::go_on_after_splash() {
    co_await engine::wait_seconds(splashTime);
    engine::scenes::load(1);
}

BRAWL_COMPONENT(StartupConsent)
