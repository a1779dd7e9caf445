#pragma once
// The missions a level can play, read from its scene file before anything runs: each mission
// controller placed in the scene says which mission indices it sets up (TypeBuilder::missions).
#include <optional>
#include <string>
#include <vector>

#include "runtime/content/content.h"

namespace engine {

struct LevelMissions {
    std::vector<int> indices;  // ascending: the ones every mission controller of the scene sets up
    std::string controller;    // the controller that sets up the fewest
    std::string object;        // the path of the object it is on
    std::string file;          // the scene file

    bool plays(int mission) const;
    // "0-2", "0-3 and 6", "none".
    std::string ranges() const;
    // "City plays missions 0-2: the ones its Zidadid_Controler on GameController sets up (FILE)",
    // or "... plays no mission: its ... sets up none (FILE)".
    std::string explain(const std::string& scene) const;
};

// None when the scene places no mission controller: then the mission index is not the scene's
// to refuse (a menu passes it on to the level it opens).
std::optional<LevelMissions> level_missions(const Content& content, int scene);

// The missions the game has: every index some level of the build list sets up, 0 up to the
// highest (the mission list offers them all, whichever level is chosen).
int game_missions(const Content& content);

}  // namespace engine
