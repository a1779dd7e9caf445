#pragma once
// A small game for the browser view's tests: a camera pair, a shaped and animated box with a
// child, a UI with a text, a bar and a button, and a second scene to load.
#include <map>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "runtime/live/hub.h"
#include "runtime/live/ids.h"
#include "testkit/testkit.h"

namespace live_fixture {

inline testkit::Game::Files files() {
    return {
        {"build.json", R"({"scenes": ["Main", "Other"]})"},
        {"assets/fixture.json", R"({
          "textures": {"facade": {"width": 4, "height": 4}},
          "materials": {"brick": {"color": [0.5, 0.25, 0.125, 1], "textures": {"_MainTex": "facade"}},
                        "glass": {"color": [0, 0, 1, 0.5]}},
          "meshes": {"Cube": {"box": [1, 1, 1]}}})"},
        {"animators/door.json", R"({"parameters": [{"name": "Open", "type": "bool"}, {"name": "Speed", "type": "float"}],
          "default_state": "Shut",
          "states": [{"name": "Shut", "length": 1, "loop": true,
                      "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open", "mode": "true"}]}]},
                     {"name": "Opening", "length": 1}]})"},
        {"scenes/Main.json", R"({"objects": [
          {"name": "Cam", "position": [0, 2, -5], "components": [{"type": "Camera", "field_of_view": 50}]},
          {"name": "Cam2", "active": false, "position": [0, 9, 0], "components": [{"type": "Camera", "far_clip": 200}]},
          {"name": "Box", "tag": "Player", "position": [1, 2, 3], "scale": [2, 2, 2], "components": [
            {"type": "Collider", "center": [0, 0.5, 0], "size": [2, 1, 1]},
            {"type": "Collider", "shape": "capsule", "radius": 0.25, "height": 1.5, "direction": 2, "is_trigger": true},
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "materials": ["brick", "glass"]},
            {"type": "Animator", "controller": "door"},
            {"type": "ParticleSystem", "look": "sparks", "play_on_awake": false}],
           "children": [{"name": "Child", "static": true, "position": [0, 1, 0]}]},
          {"name": "Canvas", "components": [{"type": "UiRect", "size": [1280, 720]}], "children": [
            {"name": "Label", "components": [{"type": "UiRect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                              "anchored_position": [0, -10], "size": [0, 40]},
                                             {"type": "Text", "text": "Play", "font_size": 20}]},
            {"name": "Bar", "components": [{"type": "Image", "fill_amount": 0.5}]},
            {"name": "Go", "components": [{"type": "Button", "on_click": [{"target": "Box", "call": "ParticleSystem.Play"}]}]}]}
        ]})"},
        {"scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})"},
    };
}

inline uint64_t id(testkit::Game& g, const std::string& path) {
    auto* obj = g.find(path);
    return obj ? engine::live::id_of(*obj) : 0;
}

// The pages' side of a served game in a test: what each connection was sent, which ones are
// still writing (busy: what is sent to them stays waiting) and which were closed.
struct Pages : engine::live::Transport {
    std::map<int, std::vector<engine::live::json>> sent;
    std::map<int, bool> busy, closed;
    std::map<int, std::string> close_reason;
    std::map<int, size_t> queued;  // sent while busy
    void send(int c, std::string text) override {
        sent[c].push_back(engine::live::json::parse(text));
        if (busy[c]) ++queued[c];
    }
    size_t waiting(int c) const override {
        if (!busy.count(c) || !busy.at(c)) return 0;
        return std::max<size_t>(1, queued.count(c) ? queued.at(c) : 0);  // busy with at least its last write
    }
    void close(int c, const std::string& reason) override {
        closed[c] = true;
        close_reason[c] = reason;
    }
    // The messages named `t` that connection `c` was sent, in order.
    std::vector<engine::live::json> named(int c, const std::string& t) const {
        std::vector<engine::live::json> out;
        if (auto it = sent.find(c); it != sent.end())
            for (const auto& m : it->second)
                if (m["t"] == t) out.push_back(m);
        return out;
    }
    // The names of all connection `c` was sent, in order.
    std::vector<std::string> names(int c) const {
        std::vector<std::string> out;
        if (auto it = sent.find(c); it != sent.end())
            for (const auto& m : it->second) out.push_back(m["t"]);
        return out;
    }
};

// City mission 0 on seed 9, played by the autopilot from the first frame: the run that watching
// and taking over are tried on.
struct PilotedCity {
    std::unique_ptr<testkit::Game> game =
        testkit::Game::from_folder(testkit::source_path("content"), R"({"scene": "City", "mission": 0, "seed": 9})");
    autopilot::Autopilot pilot{game->rt(), plan()};
    PilotedCity() { game->rt().set_input(&pilot); }
    static autopilot::Plan plan() {
        autopilot::Plan p;
        p.whole_game = false;
        p.mission = 0;
        return p;
    }
};

}  // namespace live_fixture
