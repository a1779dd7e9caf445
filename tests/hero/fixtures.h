#pragma once
// Content for hero tests: the game's layers and fighter animators, a few clips and rigs, and
// the scene objects each test writes inline.
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/testkit.h"

namespace herotest {

inline std::string source_file(const std::string& relative) {
    std::ifstream in(std::string(BRAWL_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A one-scene game ("Main") whose scene holds `objects` (a JSON array's inside).
inline testkit::Game::Files files(const std::string& objects, testkit::Game::Files extra = {}) {
    testkit::Game::Files f{
        {"settings.json", source_file("content/settings.json")},
        {"animators/hero.json", source_file("content/animators/hero.json")},
        {"animators/melee_enemy.json", source_file("content/animators/melee_enemy.json")},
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

inline int count_logged(testkit::Game& g, const std::string& fragment) {
    int n = 0;
    for (auto& l : g.rt().log_lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

}  // namespace herotest
