/*
 * Opens mission buttons from a stored count and starts the chosen mission, every one of them in
 * the same scene. The level handlers meet in play_mission, which leaves the choice in a static of
 * GlobalScripts.
 */
#include "menus/MissionOneSelection.h"

#include "engine/scenes.h"
#include "flow/GlobalScripts.h"
#include "flow/scene_refs.h"
#include "menus/unlock_list.h"

void MissionOneSelection::start() { levelOpen = menus::clamp_stored_count("Tank1", 5); }

void MissionOneSelection::update() { menus::open_first_buttons(levelsContent, levelOpen, 1, *this); }

void MissionOneSelection::OnBtnBack() {
    flow::play_once(*this, buttonSound);
    engine::scenes::load(engine::scenes::active_index() - 1);
}

void MissionOneSelection::OnBtnLevel1(int level_num) { play_mission(level_num); }

void MissionOneSelection::play_mission(int index) {
    flow::play_once(*this, buttonSound);
    OnLoading();
    // Set before the load is requested, so the number is in place when the new scene starts.
    GlobalScripts::CurrLevelIndex = index;
    engine::scenes::load("Scene");
}

void MissionOneSelection::OnLoading() { flow::set_shown(loading, true, *this, "loading"); }

void MissionOneSelection::loadmainscene() { engine::scenes::load("Scene"); }

BRAWL_COMPONENT(MissionOneSelection)
