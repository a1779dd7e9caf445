#pragma once
// The missions a level can play, read from its scene file before anything runs: each mission
// controller placed in the scene says which mission indices it sets up (TypeBuilder::missions),
// and the level plays every index one of them sets up.
#include <optional>
#include <string>
#include <vector>

#include "runtime/content/content.h"

namespace engine {

struct LevelMissions {
    std::vector<int> indices;              // ascending: the ones some mission controller of the scene sets up
    std::vector<std::string> controllers;  // "Type on PATH" of each placed controller, in scene order
    std::string file;                      // the scene file

    bool plays(int mission) const;
    // "0-2", "0-3 and 6", "none".
    std::string ranges() const;
    // "City plays missions 0-6: the ones its Zidadid_Controler on GameController and
    // ObjectiveHandler on GameController set up (FILE)", or "... plays no mission: its ... sets up
    // none (FILE)".
    std::string explain(const std::string& scene) const;
};

// None when the scene places no mission controller: then the mission index is not the scene's
// to refuse (a menu passes it on to the level it opens).
std::optional<LevelMissions> level_missions(const Content& content, int scene);

}  // namespace engine
