/*
 * Opens as many level buttons as the stored progress allows and loads the scene that a pressed
 * button names. awake reads the count and update applies it on every call, so progress stored in
 * between shows only after another awake.
 */
#include "menus/LevelSelection.h"

#include "engine/log.h"
#include "engine/scenes.h"
#include "flow/scene_refs.h"
#include "menus/unlock_list.h"

std::string LevelSelection::levelLoaded;

namespace {
[[maybe_unused]] const bool reset_level = (engine::Registry::get().add_static_reset([] { LevelSelection::levelLoaded.clear(); }), true);
}  // namespace

void LevelSelection::awake() { levelOpen = menus::clamp_stored_count("LevelOpen", 3); }

void LevelSelection::update() { menus::open_first_buttons(levelsContent, levelOpen, 0, *this); }

void LevelSelection::OnBtnBack() {
    flow::play_once(*this, buttonSound);
    engine::scenes::load(engine::scenes::active_index() - 1);
}

void LevelSelection::ChangeScene(std::string sceneName) {
    flow::play_once(*this, buttonSound);
    // A button naming a scene the build lacks would leave the player on the loading screen.
    if (engine::scenes::index_of(sceneName) < 0) {
        engine::log::error("LevelSelection: no scene named '" + sceneName + "' in the build list");
        return;
    }
    OnLoading();
    // Kept in a static, so the choice can still be read after the load has removed this component.
    levelLoaded = sceneName;
    engine::scenes::load(sceneName);
}

void LevelSelection::OnLoading() {
    flow::set_shown(loading, true, *this, "loading");
    flow::set_shown(bg, false, *this, "bg");
    flow::set_shown(scroll, false, *this, "scroll");
    flow::set_shown(btns, false, *this, "btns");
}

BRAWL_COMPONENT(LevelSelection)
