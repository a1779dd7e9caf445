/*
 * Adds a fly button to the base flight mode. flybtndown() starts a timed lift, sets the stamina
 * bar draining and leaves a request in flybtn, which wants_toggle() hands on once. The same path
 * runs when the bar is exhausted, through the stamina_empty event.
 */
#include "hero/HeroFlight.h"

#include "engine/log.h"
#include "engine/time.h"
#include "flow/game_events.h"
#include "hero/Stamina_Controls.h"
#include "kits/GroundMovement.h"

namespace {
Stamina_Controls* stamina_of(engine::GameObject& hero) {
    auto* s = hero.get_component<Stamina_Controls>();
    if (!s)
        engine::log::warn_once("HeroFlight on " + hero.path() + ": no Stamina_Controls beside it");
    return s;
}
}  // namespace

// An empty stamina bar ends the flight as a press of the fly button would.
[[maybe_unused]] static const bool lands_when_exhausted =
    flow::game_events::stamina_empty.answer_with([](engine::GameObject& hero) {
        auto* flight = hero.get_component<HeroFlight>();
        if (!flight) return false;
        flight->flybtndown();
        return true;
    });

void HeroFlight::mode_update() {
    FlightMovement::mode_update();
    // Scaled by frame time, so the 2 s lift comes to about 2 units whatever the frame rate.
    if (goupcheck) transform().translate({0.0f, engine::time::delta(), 0.0f}, engine::Space::World);
}

bool HeroFlight::wants_toggle() {
    // The base stands first so that it is asked even when flybtn is set; clearing the flag
    // afterwards makes one press toggle once.
    const bool toggle = FlightMovement::wants_toggle() || flybtn;
    flybtn = false;
    return toggle;
}

void HeroFlight::flybtndown() {
    goupcheck = true;
    invoke("goingupstop", 2.0f);
    if (auto* stamina = stamina_of(game_object())) stamina->set_stamina_order(false);
    if (auto* ground = game_object().get_component<GroundMovement>()) ground->stop_footsteps();
    flybtn = true;
}

void HeroFlight::flybtnup() {
    auto* stamina = stamina_of(game_object());
    if (!stamina || stamina->get_staminarate()) return;
    stamina->set_stamina_order(true);
    flybtn = false;
}

void HeroFlight::goingupstop() { goupcheck = false; }

BRAWL_COMPONENT(HeroFlight)
