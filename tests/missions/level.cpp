/*
 * Builds level scenes as JSON, starts a game on them and reads the results back out of its trace.
 * The scene helpers nest plain JSON objects, and start() turns the finished scene into text and
 * hands it over with the other files and the scenario. Components refer to objects by path, so the
 * names in the tree and the path strings in the fields have to agree. The lookups all go through
 * events() and keep no state, so they can be asked at any moment of a run.
 */
#include "level.h"

namespace level {

// The extra keys are the base, and name and components are written over them, so a "name" or
// "components" key inside extra is lost.
json object(const std::string& name, json components, json extra) {
    json o = extra;
    o["name"] = name;
    o["components"] = std::move(components);
    return o;
}

json props(const std::string& prefix, int count) {
    json children = json::array();
    for (int i = 0; i < count; ++i)
        children.push_back(object(prefix + std::to_string(i), json::array(), {{"active", false}}));
    return children;
}

json prop_paths(const std::string& prefix, int count) {
    json paths = json::array();
    // The paths only resolve if the caller puts the children from props() under a top-level object
    // named "Props", with the same prefix and at least this count. For "E" and 2 they are
    // "Props/E0" and "Props/E1".
    for (int i = 0; i < count; ++i) paths.push_back("Props/" + prefix + std::to_string(i));
    return paths;
}

json scene(json controllers, json others) {
    // Each path in these two components names an object in the Canvas or Stage trees below;
    // renaming one side means renaming the other.
    json game_controller = {
        {"type", "GameManager"}, {"PlayButton", "Canvas/PlayButton"}, {"Player", "Stage/Hero"},
        {"Controls", "Canvas/Controls"}, {"Camera2", "Stage/Camera2"}, {"Player_Hammer", "Stage/Hammer"}};
    json dialogs = {{"type", "GameDialogs_AR"},     {"successPanel", "Canvas/successPanel"},
                    {"failedPanel", "Canvas/failedPanel"}, {"pausedPanel", "Canvas/pausedPanel"},
                    {"RateUsPanel", "Canvas/RateUsPanel"}, {"PauseBtn", "Canvas/PauseBtn"},
                    {"RewardText", "Canvas/successPanel/Reward"}};
    json components = json::array({game_controller, dialogs});
    for (auto& c : controllers) components.push_back(c);
    // Panels, hero and cameras start inactive, so switching one on is a real change. panel_shown()
    // depends on such activations being found in the trace.
    auto hidden = [](const std::string& name, json children = json::array()) {
        json o = object(name, json::array(), {{"active", false}});
        o["children"] = std::move(children);
        return o;
    };
    json objects = json::array({
        object("GameController", components, {{"tag", "GameController"}}),
        object("Canvas", json::array(),
               {{"children", json::array({hidden("PlayButton"), hidden("Controls"), hidden("pausedPanel"),
                                          hidden("RateUsPanel"), hidden("failedPanel"),
                                          object("PauseBtn"),
                                          hidden("successPanel", json::array({object("Reward", json::array({{{"type", "Text"}}}))}))})}}),
        object("Stage", json::array(),
               {{"children", json::array({hidden("Hero"), hidden("Camera2"), hidden("Hammer")})}}),
        object("MainCamera", json::array({{{"type", "AudioSource"}}}), {{"tag", "MainCamera"}}),
    });
    for (auto& o : others) objects.push_back(o);
    return {{"objects", objects}};
}

const char* const people_animator = R"({
  "parameters": [
    {"name": "FreeFall", "type": "trigger"}, {"name": "boyanim", "type": "trigger"},
    {"name": "hanganim", "type": "trigger"}, {"name": "Fireanim", "type": "trigger"},
    {"name": "rescue", "type": "trigger"}, {"name": "Paint", "type": "trigger"},
    {"name": "playanim", "type": "trigger"},
    {"name": "carrystate", "type": "bool", "default": false},
    {"name": "Idle", "type": "bool", "default": true}, {"name": "staticidle", "type": "bool", "default": false}
  ],
  "default_state": "Idle",
  "states": [{"name": "Idle", "length": 1.0, "loop": true}]
})";

std::unique_ptr<testkit::Game> start(const json& scene, const Options& options) {
    // The extra files are copied first and the fixed ones assigned after them, so an extra under
    // one of these fixed names is replaced.
    testkit::Game::Files files = options.extra_files;
    files["templates/mission_objective.json"] = source_file("content/templates/mission_objective.json");
    files["scenes/Main.json"] = scene.dump();
    files["animators/people.json"] = people_animator;
    files["settings.json"] =
        R"({"layers": {"8": "Head", "9": "Body", "10": "Player", "11": "Enemy", "12": "Ground", "13": "Props"}})";
    // The scenario carries the mission, the scripted steps, the stored prefs and the frame rate,
    // and travels apart from the scene, so one scene can be played under several missions.
    json scenario = {{"mission", options.mission}, {"steps", options.steps}, {"prefs", options.prefs},
                     {"fps", options.fps}};
    return std::make_unique<testkit::Game>(files, scenario.dump());
}

std::vector<json> events(const testkit::Game& g, const std::string& ev, const json& match) { return g.events(ev, match); }

double first_at(const testkit::Game& g, const std::string& ev, const json& match) {
    auto found = events(g, ev, match);
    // The "g" field of an event is its game time. No real time is negative, so -1 can mean that
    // nothing matched.
    return found.empty() ? -1.0 : found.front()["g"].get<double>();
}

double scene_loaded_at(const testkit::Game& g) { return first_at(g, "scene", json::object()); }

bool panel_shown(const testkit::Game& g, const std::string& panel) {
    // Answers whether the panel was ever opened, not whether it is open now; one closed again
    // still counts as shown.
    return !events(g, "active", {{"path", "Canvas/" + panel}, {"value", true}}).empty();
}

}  // namespace level
