#pragma once
// A small game around one wired level scene, "Scene" at build index 5 as in the real build list,
// behind five empty screens (build index 4 is where the in-level main-menu button returns).
#include <memory>
#include <string>

#include "engine/object.h"
#include "testkit/testkit.h"

namespace flowtest {

// The level game, started with the given scenario (mission, prefs, steps).
std::unique_ptr<testkit::Game> level_game(const std::string& scenario_json = R"({"scene": "Scene"})");

// Whether the object at the path exists and is active in hierarchy (find() skips inactive ones).
bool shown(testkit::Game& g, const std::string& path);
// The text of the Text at the path, active or not.
std::string text_of(testkit::Game& g, const std::string& path);
// Sound events of a clip so far.
int sounds(const testkit::Game& g, const std::string& clip);
// Calls a named operation of a component type on the object at the path, as a scene binding would.
void call(testkit::Game& g, const std::string& path, const std::string& type, const std::string& op);

}  // namespace flowtest
