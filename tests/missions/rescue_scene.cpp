/*
 * Builds the rescue level as JSON, starts a game on it and gives the tests short ways to reach its
 * objects and to write scenario steps. scene() makes the props, moves the markers the cutscenes
 * aim at, and joins them with the hero, the camera and the trigger zones; play() hands the result
 * to level::start with the mission, steps and preferences. The controller finds its objects by
 * path, so names and hierarchy here must match the paths in its fields. The accessors follow the
 * same paths in the running game and expect the objects to exist.
 */
#include "rescue_scene.h"

namespace rescue {

namespace {

// Takes its list by value and returns the changed copy, so the caller's props keep their
// components as they were.
json with_animators(json props) {
    for (auto& p : props) p["components"].push_back({{"type", "Animator"}, {"controller", "people"}});
    return props;
}

// A trigger box 4 units wide with one script component. The destinations stand 20 units apart, so
// the hero is in one zone at a time at most.
json zone(const std::string& name, glm::vec3 at, json type) {
    return level::object(name,
                         json::array({type, {{"type", "Collider"}, {"is_trigger", true}, {"size", {4, 4, 4}}}}),
                         {{"position", {at.x, at.y, at.z}}});
}

}  // namespace

json scene() {
    json controller = {
        {"type", "RescueController"},
        {"UIcanvas", "Canvas/UI"},
        {"SmoothCamera", "SmoothCamera"},
        {"Player", "Player"},
        {"Arrow", "Arrow"},
        {"personmsg", "Canvas/PersonMsg"},
        {"timecountdown", "Canvas/Countdown"},
        {"sj", "Canvas/Stick"},
        {"Firerescue", level::prop_paths("R", 20)},
        {"Level1", level::prop_paths("V", 10)},
        {"Hangwithwall", level::prop_paths("H", 10)},
        {"LayonGround", level::prop_paths("G", 8)},
        {"FreeFall", level::prop_paths("F", 8)},
        {"B_FreeFall", level::prop_paths("B", 24)},
    };
    json props = json::array();
    // Prefixes and counts must match the prop_paths calls above, 80 props in all; a count lowered
    // here alone would leave the controller with paths to props that do not exist.
    for (auto [prefix, count] : std::vector<std::pair<std::string, int>>{{"R", 20}, {"V", 10}, {"H", 10}, {"G", 8}, {"F", 8}, {"B", 24}})
        for (auto& p : with_animators(level::props(prefix, count))) props.push_back(p);
    // Places the cutscenes move things to.
    auto place = [&](const std::string& name, glm::vec3 p, float yaw) {
        // A name that is not in the list changes nothing and raises no error, so a mistyped marker
        // shows up just as a wrong position in a test.
        for (auto& o : props)
            if (o["name"] == name) {
                o["position"] = {p.x, p.y, p.z};
                o["rotation"] = {0, yaw, 0};
            }
    };
    // The tests repeat these poses as plain numbers, for example (5, 0, -7) with yaw 90 for B22,
    // so a change here has to be made there too.
    place("R7", fire_spot, 0);
    place("B22", {5, 0, -7}, 90);
    place("G2", {-3, 0, 9}, 45);
    place("G3", {1, 2, 3}, 30);
    place("F4", {2, 50, 4}, 15);
    place("B13", {0, 30, 0}, 0);

    // The props are copied into the scene at this point, so every call to place has to come before
    // it.
    json scene = level::scene(
        json::array({controller}),
        json::array({
            level::object("Props", json::array(), {{"children", props}}),
            level::object("Player",
                          json::array({{{"type", "HeroController"}, {"touch", true}, {"joystick", "Canvas/Stick"}},
                                       {{"type", "Animator"}, {"controller", "people"}},
                                       {{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}},
                                       {{"type", "Collider"}, {"shape", "capsule"}, {"radius", 0.4}, {"height", 1.8}}}),
                          {{"tag", "Player"}}),
            level::object("Arrow", json::array({{{"type", "TargetPod"}}})),
            level::object("SmoothCamera", json::array({{{"type", "SmoothFollow"}}, {{"type", "Camera"}}})),
            zone("FireZone", fire_spot, {{"type", "Firechecker"}}),
            zone("Dest1", destination(1), {{"type", "DestinationPicker"}}),
            zone("Dest2", destination(2), {{"type", "DestinationPicker"}}),
            zone("Dest3", destination(3), {{"type", "DestinationPicker"}}),
            zone("Dest4", destination(4), {{"type", "DestinationPicker"}}),
        }));
    // The Canvas comes from level::scene. These parts are added as its children so that paths such
    // as "Canvas/UI" in the controller lead to them.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") {
            o["children"].push_back(level::object("UI"));
            o["children"].push_back(level::object("PersonMsg", json::array(), {{"active", false}}));
            o["children"].push_back(level::object("Countdown", json::array({{{"type", "Text"}}})));
            o["children"].push_back(level::object("Stick", json::array({{{"type", "Joystick"}}})));
        }
    return scene;
}

std::unique_ptr<testkit::Game> play(int mission, json steps, json prefs) {
    level::Options o;
    o.mission = mission;
    o.steps = std::move(steps);
    o.prefs = std::move(prefs);
    return level::start(scene(), o);
}

RescueController& controller(testkit::Game& g) { return *g.find("GameController")->get_component<RescueController>(); }

// Gives nullptr while the arrow has no target, which is what the test of mission 5 relies on.
engine::GameObject* arrow_target(testkit::Game& g) { return g.find("Arrow")->get_component<TargetPod>()->arrowTarget.get(); }

SmoothFollow& camera(testkit::Game& g) { return *g.find("SmoothCamera")->get_component<SmoothFollow>(); }

bool on(testkit::Game& g, const std::string& prop) { return g.find("Props/" + prop)->active_self(); }

// The target is written as object, component and method: "starton_failtime" becomes
// "GameController/RescueController.starton_failtime".
json call_at(double at, const std::string& operation) {
    return {{"at", at}, {"call", "GameController/RescueController." + operation}};
}

json move_hero_at(double at, glm::vec3 to) { return {{"at", at}, {"move", "Player"}, {"to", {to.x, to.y, to.z}}}; }

}  // namespace rescue
