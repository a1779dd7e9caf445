#pragma once
// Content for hero tests: the game's layers and fighter animators, a few clips and rigs, and
// the scene objects each test writes inline.
#include <string>

#include "testkit/testkit.h"

namespace herotest {

using testkit::source_file;

// A one-scene game ("Main") whose scene holds `objects` (a JSON array's inside).
inline testkit::Game::Files files(const std::string& objects, testkit::Game::Files extra = {}) {
    testkit::Game::Files f{
        {"settings.json", source_file("content/settings.json")},
        {"animators/hero.json", testkit::controller_without_curves("content/animators/hero.json")},
        {"animators/melee_enemy.json", testkit::controller_without_curves("content/animators/melee_enemy.json")},
        {"assets/test.json", R"({"clips": {"hit": 0.2, "gunhit": 0.3, "bodyhit": 0.25, "steps": 0.5},
                                 "avatars": ["Rig0", "Rig1", "GiantRig"]})"},
        {"scenes/Main.json", "{\"objects\": [" + objects + "]}"}};
    for (auto& [name, text] : extra) f[name] = text;
    return f;
}

// 50 frames a second: one physics step of 0.02 s per frame.
inline const char* one_step_per_frame = R"({"fps": 50})";

// Trace events of one kind on one object's path, optionally of one parameter.
inline int count_events(const testkit::Game& g, const std::string& ev, const std::string& path,
                        const std::string& param = "") {
    int n = 0;
    for (auto& e : g.events(ev))
        if (e.value("path", "") == path && (param.empty() || e.value("param", "") == param)) ++n;
    return n;
}

// The hero on the ground with the movement controller (touch controls on a joystick), its
// ten limb volumes switched off, flight and the stamina bar.
inline std::string moving_hero(const std::string& controller_fields = R"("touch": true)") {
    std::string limbs;
    for (int i = 0; i < 10; ++i)
        limbs += std::string(i ? "," : "") + R"({"name": "Limb)" + std::to_string(i) +
                 R"(", "components": [{"type": "Collider", "enabled": false, "is_trigger": true, "shape": "sphere", "radius": 0.1}]})";
    std::string volumes;
    for (int i = 0; i < 10; ++i) volumes += std::string(i ? "," : "") + "\"Hero/Limb" + std::to_string(i) + "\"";
    return R"({"name": "Ground", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [100, 1, 100]}]},
      {"name": "Canvas", "children": [{"name": "Stick", "components": [{"type": "Joystick"}]},
         {"name": "Stamina", "components": [{"type": "Image"}]}, {"name": "StaminaText", "active": false}]},
      {"name": "Hero", "tag": "Player", "position": [0, 1, 0], "components": [
        {"type": "Animator", "controller": "hero"},
        {"type": "Rigidbody", "mass": 70, "freeze_rotation_x": true, "freeze_rotation_y": true, "freeze_rotation_z": true},
        {"type": "Collider", "shape": "capsule", "radius": 0.3, "height": 2},
        {"type": "HeroController", "joystick": "Canvas/Stick", "p_hitcol": [)" + volumes + "], " + controller_fields + R"(},
        {"type": "GroundMovement", "runSpeed": 0.7, "footstep": "Hero/Steps"},
        {"type": "HeroFlight"},
        {"type": "Stamina_Controls", "player_stamina": "Canvas/Stamina", "staminatext": "Canvas/StaminaText"}],
       "children": [{"name": "Steps", "components": [{"type": "AudioSource", "clip": "steps", "loop": true}]}, )" + limbs + "]}";
}

inline int count_logged(testkit::Game& g, const std::string& fragment) {
    int n = 0;
    for (auto& l : g.rt().log_lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

}  // namespace herotest
