/*
 * Adds a press listener at start; the facade is looked up at each press rather than kept here.
 */
#include "menus/RateUS.h"

#include "flow/scene_refs.h"
#include "menus/BriskoAds.h"

void RateUS::start() {
    RateUSButton = game_object().get_component<engine::Button>();
    if (!flow::check_set(bool(RateUSButton), *this, "button on its own object")) return;
    RateUSButton->add_listener([] {
        if (auto* ads = BriskoAds::Instance()) ads->RateUs();
    });
}

BRAWL_COMPONENT(RateUS)
