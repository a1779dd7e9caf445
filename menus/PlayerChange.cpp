#include "menus/PlayerChange.h"

#include <algorithm>
#include <string>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "flow/scene_refs.h"

engine::Ref<PlayerChange> PlayerChange::instance_playerchange;

namespace {
[[maybe_unused]] const bool reset_player = (engine::Registry::get().add_static_reset([] { PlayerChange::instance_playerchange = nullptr; }), true);
}  // namespace

void PlayerChange::start() {
    instance_playerchange = this;
    int k = engine::prefs::get_int("SelectedHorse");
    const int characters = static_cast<int>(std::min(players.size(), avater.size()));
    // A stored choice this hero has no body for (an older build, a damaged store) plays
    // character 0 rather than leaving the hero without a body.
    if (k < 0 || k >= characters) {
        engine::log::warning("PlayerChange: no character " + std::to_string(k) + " on the hero; playing character 0");
        k = 0;
        if (!flow::check_set(characters > 0, *this, "players and avater")) return;
    }
    if (auto* animator = game_object().get_component<engine::Animator>(); flow::check_set(animator != nullptr, *this, "Animator on its own object"))
        animator->avatar = avater[static_cast<size_t>(k)];
    flow::set_shown(players[static_cast<size_t>(k)], true, *this, "players entry");
}

BRAWL_COMPONENT(PlayerChange)
