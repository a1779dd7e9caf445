#pragma once
// Level scenes for the mission tests: the run manager, the result dialogs and their panels
// that every level has, plus whatever a test adds, and lookups in the trace.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/testkit.h"

namespace level {

using json = nlohmann::json;

// A scene object: name, components, and any other keys (tag, active, position, children...).
json object(const std::string& name, json components = json::array(), json extra = json::object());
// Inactive children of "Props" named prefix + index, for i in 0..count-1, and the list of
// their paths as a controller's field wants it.
json props(const std::string& prefix, int count);
json prop_paths(const std::string& prefix, int count);

// The run manager and dialogs on "GameController" (tagged so) with `controllers` beside them,
// a canvas with the panels, a main camera with an audio source; `others` join the scene.
json scene(json controllers, json others = json::array());

// An animator controller with every parameter the mission props and people are driven by.
extern const char* const people_animator;

struct Options {
    int mission = 0;
    int fps = 60;
    json steps = json::array();
    json prefs = json::object();
    testkit::Game::Files extra_files;
};
// The game's own mission templates come with every level.
std::unique_ptr<testkit::Game> start(const json& scene, const Options& options);
using testkit::source_file;

// Trace events of kind `ev` whose fields include every field of `match`.
std::vector<json> events(const testkit::Game& g, const std::string& ev, const json& match = json::object());
// Game time of the first such event; -1 when there is none.
double first_at(const testkit::Game& g, const std::string& ev, const json& match);
// Game time of the scene load.
double scene_loaded_at(const testkit::Game& g);
bool panel_shown(const testkit::Game& g, const std::string& panel);  // "successPanel", "failedPanel"

}  // namespace level
