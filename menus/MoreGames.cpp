/*
 * Adds a press listener at start; it captures nothing, so it does not depend on this component
 * staying alive.
 */
#include "menus/MoreGames.h"

#include "flow/scene_refs.h"
#include "menus/BriskoAds.h"

void MoreGames::start() {
    MoreAppsButton = game_object().get_component<engine::Button>();
    if (!flow::check_set(bool(MoreAppsButton), *this, "button on its own object")) return;
    MoreAppsButton->add_listener([] {
        if (auto* ads = BriskoAds::Instance()) ads->MoreApps();
    });
}

BRAWL_COMPONENT(MoreGames)
