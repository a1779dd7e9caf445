#include "menus/PlayerUnlockSelection.h"

#include "flow/scene_refs.h"
#include "menus/unlock_list.h"

void PlayerUnlockSelection::start() { levelOpen = menus::clamp_stored_count("Tank1", 7); }

void PlayerUnlockSelection::update() {
    menus::open_first_buttons(levelsContent, levelOpen, 0, *this);
    // A list without the entry counts as an empty entry.
    const bool unlocked = _currentID < static_cast<int>(playerunlock.size()) && playerunlock[_currentID];
    flow::set_shown(nextbtn, unlocked, *this, "nextbtn");
}

BRAWL_COMPONENT(PlayerUnlockSelection)
