#pragma once
// A small game around one wired level scene, "Scene" at build index 5 as in the real build list,
// behind five empty screens (build index 4 is where the in-level main-menu button returns).
#include <memory>
#include <string>

#include "scene_checks.h"
#include "testkit/testkit.h"

namespace flowtest {

// The level game, started with the given scenario (mission, prefs, steps).
std::unique_ptr<testkit::Game> level_game(const std::string& scenario_json = R"({"scene": "Scene"})");

}  // namespace flowtest
