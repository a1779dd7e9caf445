#pragma once
// The rescue level of the tests: every prop list of the rescue controller filled with props
// that carry the people's animator, the hero with its controller and a body, the arrow, the
// cutscene camera, a fire zone around R7 and four destination zones.
#include "level.h"
#include "missions/RescueController.h"
#include "opponents/TargetPod.h"
#include "world/SmoothFollow.h"

namespace rescue {

using level::json;

// Destination zone k (1..4) stands at (20 k, 0, 40); the fire zone around R7 at (0, 0, 60).
inline glm::vec3 destination(int k) { return {20.0f * k, 0.0f, 40.0f}; }
inline const glm::vec3 fire_spot{0.0f, 0.0f, 60.0f};

json scene();
std::unique_ptr<testkit::Game> play(int mission, json steps = json::array(), json prefs = json::object());

RescueController& controller(testkit::Game& g);
engine::GameObject* arrow_target(testkit::Game& g);
SmoothFollow& camera(testkit::Game& g);
bool on(testkit::Game& g, const std::string& prop);  // "R5" and the like
// Scenario steps.
json call_at(double at, const std::string& operation);
json move_hero_at(double at, glm::vec3 to);

}  // namespace rescue
