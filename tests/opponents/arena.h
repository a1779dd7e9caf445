#pragma once
// Content for opponent tests: the game's layers and animators, a walker controller, clips, a
// floor for the navigation mesh, and helpers that read the trace.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/testkit.h"

namespace arena {

using testkit::source_file;

// A walker's blend parameters, for the walkers of the crowd.
inline const char* walker_controller = R"({
  "parameters": [{"name": "horizontal", "type": "float"}, {"name": "speed", "type": "float"}],
  "default_state": "Walk", "states": [{"name": "Walk", "length": 1.0, "loop": true}]})";

// A static floor of 60 x 60 units whose top is at y = 0.
inline const char* floor_object =
    R"({"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [60, 1, 60]}]})";

// A one-scene game ("Main") whose scene holds `objects` (the inside of a JSON array).
inline testkit::Game::Files files(const std::string& objects, testkit::Game::Files extra = {}) {
    testkit::Game::Files f{
        {"settings.json", source_file("content/settings.json")},
        {"animators/hero.json", testkit::controller_without_curves("content/animators/hero.json")},
        {"animators/melee_enemy.json", testkit::controller_without_curves("content/animators/melee_enemy.json")},
        {"animators/street_enemy.json", source_file("content/animators/street_enemy.json")},
        {"animators/gun_enemy.json", source_file("content/animators/gun_enemy.json")},
        {"animators/walker.json", walker_controller},
        {"assets/test.json", R"({"clips": {"hit": 0.2, "shot": 0.1, "thud": 0.3}})"},
        {"scenes/Main.json", "{\"objects\": [" + objects + "]}"}};
    for (auto& [name, text] : extra) f[name] = text;
    return f;
}

// 50 frames a second: one physics step of 0.02 s per frame.
inline const char* one_step_per_frame = R"({"fps": 50})";

// Trace events of one kind on one object's path, optionally of one parameter.
inline std::vector<nlohmann::json> events(const testkit::Game& g, const std::string& ev, const std::string& path,
                                          const std::string& param = "") {
    nlohmann::json match = {{"path", path}};
    if (!param.empty()) match["param"] = param;
    return g.events(ev, match);
}

inline int count(const testkit::Game& g, const std::string& ev, const std::string& path, const std::string& param = "") {
    return static_cast<int>(events(g, ev, path, param).size());
}

// The events of one kind on one path as a game runs; each trace line is read once.
class Tally {
public:
    Tally(const testkit::Game& g, std::string ev, std::string path, std::string param = "")
        : g_(g), ev_(std::move(ev)), path_(std::move(path)), param_(std::move(param)) {}
    const std::vector<nlohmann::json>& seen() {
        const auto& lines = g_.lines();
        for (; read_ < lines.size(); ++read_) {
            auto e = nlohmann::json::parse(lines[read_]);
            if (e["ev"] == ev_ && e.value("path", "") == path_ && (param_.empty() || e.value("param", "") == param_))
                seen_.push_back(std::move(e));
        }
        return seen_;
    }
    size_t count() { return seen().size(); }

private:
    const testkit::Game& g_;
    std::string ev_, path_, param_;
    size_t read_ = 0;
    std::vector<nlohmann::json> seen_;
};

}  // namespace arena
