/*
 * Puts together the files of a game in memory and starts it with the scenario the caller passes.
 * The level scene is fixed text that wires the run manager, the dialogs and the clock to the
 * panels and labels the flow tests look up by path. A test reaches the game through the returned
 * object, which it owns and which must outlive any component taken from it.
 */
#include "level_fixture.h"

namespace flowtest {

namespace {

// References are written as object paths, so renaming an object means changing each path that
// names it, in the tests too. The result panels, the player and the controls start inactive, which
// lets a test tell that the code has shown them. The clock's "--:--" and the title "Failed" are
// starting texts that reveal whether the clock has written over them.
const char* kScene = R"({"objects": [
  {"name": "GameController", "tag": "GameController", "components": [
    {"type": "GameManager", "PlayButton": "Canvas/CAdd/PlayButton", "CAdd": "Canvas/CAdd", "Player": "Player",
     "Camera2": "Camera2", "obj1": "Player", "Controls": "Canvas/Controls", "Player_Hammer": "Player/Hammer"}]},
  {"name": "Dialogs", "components": [
    {"type": "GameDialogs_AR", "successPanel": "Canvas/Success", "failedPanel": "Canvas/Failed", "pausedPanel": "Canvas/Paused",
     "GameControls": "Canvas/Controls", "RateUsPanel": "Canvas/Rate", "PauseBtn": "Canvas/PauseBtn",
     "mobileControls": "Canvas/Mobile", "lvlComplete": "won", "lvlFail": "lost", "buttonSound": "click",
     "RewardText": "Canvas/Success/Reward"},
    {"type": "AudioSource"}]},
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "AudioSource", "clip": "music", "loop": true}]},
  {"name": "Camera2", "active": false},
  {"name": "Player", "tag": "Player", "active": false, "children": [{"name": "Hammer", "active": false}]},
  {"name": "Canvas", "children": [
    {"name": "Clock", "components": [{"type": "Text", "text": "--:--"},
      {"type": "TimeController", "timeTM": "Canvas/Clock", "TimeUptext": "Canvas/Failed/Title"}, {"type": "AudioSource"}]},
    {"name": "Controls", "active": false},
    {"name": "Mobile"},
    {"name": "PauseBtn", "components": [{"type": "Button", "on_click": [{"target": "GameController", "call": "GameManager.OnTapPause"}]}]},
    {"name": "CAdd", "children": [{"name": "PlayButton", "active": false, "components": [{"type": "Button", "on_click": [
      {"target": "GameController", "call": "GameManager.StartGame"}, {"target": "GameController", "call": "GameManager.closeCAdds"}]}]}]},
    {"name": "Success", "active": false, "children": [{"name": "Reward", "components": [{"type": "Text"}]}]},
    {"name": "Failed", "active": false, "children": [{"name": "Title", "components": [{"type": "Text", "text": "Failed"}]}]},
    {"name": "Paused", "active": false},
    {"name": "Rate", "active": false}
  ]}
]})";

}  // namespace

std::unique_ptr<testkit::Game> level_game(const std::string& scenario_json) {
    // The order of the scene list sets the build indices: "Scene" is sixth and so has index 5, and
    // "Missions" has index 4.
    testkit::Game::Files files{
        {"build.json", R"({"scenes": ["Boot", "Menu", "Shop", "Levels", "Missions", "Scene"]})"},
        {"assets/test.json", R"({"clips": {"won": 2, "lost": 2, "click": 0.1, "music": 60}})"},
        {"scenes/Scene.json", kScene},
    };
    // The names must match the build list above, so that each listed scene has a file to load.
    for (const char* screen : {"Boot", "Menu", "Shop", "Levels", "Missions"})
        files[std::string("scenes/") + screen + ".json"] = R"({"objects": []})";
    return std::make_unique<testkit::Game>(files, scenario_json);
}

}  // namespace flowtest
