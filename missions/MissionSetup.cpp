/*
 * Applies the mission's visibility once, in awake; hiding comes before showing, so an object in
 * both lists ends up shown.
 */
#include "missions/MissionSetup.h"

#include <algorithm>

#include "flow/GlobalScripts.h"

void MissionSetup::awake() {
    if (std::find(Missions.begin(), Missions.end(), GlobalScripts::CurrLevelIndex) == Missions.end()) return;
    for (const auto& o : Hide)
        if (o) o->set_active(false);
    for (const auto& o : Show)
        if (o) o->set_active(true);
}

BRAWL_COMPONENT(MissionSetup)
