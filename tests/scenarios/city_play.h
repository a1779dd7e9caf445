#pragma once
// The game's own City scene played as a person plays it: the Play button, the joystick pushed
// towards what the player sees (seen from behind the main camera) and the attack buttons.
// Results are read from the screen and the saved progress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/transform.h"
#include "engine/ui.h"
#include "testkit/testkit.h"

namespace city {

constexpr int build_index = 6;
constexpr int frames_per_second = 60;
constexpr int reward(int mission) { return 100 + 150 * mission; }

class Run {
public:
    explicit Run(int mission, const std::string& more_scenario = "")
        : g(testkit::Game::from_folder(std::string(BRAWL_SOURCE_DIR) + "/content",
                                       R"({"scene": "City", "mission": )" + std::to_string(mission) + more_scenario + "}")) {}

    std::unique_ptr<testkit::Game> g;

    engine::GameObject* hero() { return g->find("Player"); }
    bool shown(const std::string& path) { return g->shown(path); }
    bool tap(const std::string& path) { return g->tap(path); }
    void stick(glm::vec2 v) { g->rt().input_state().joystick = v; }
    // The thumb off the stick until `done` or `limit` real seconds; true when done.
    bool watch_until(const std::function<bool()>& done, double limit) {
        stick({0, 0});
        return play_until(done, limit, [] {});
    }
    void tap_play() {
        watch_until([&] { return shown("Level/Canvas/CAdd/PlayButton"); }, 5);
        tap("Level/Canvas/CAdd/PlayButton");
        watch_until([&] { return shown("Player") && shown("Level/Canvas/Controls"); }, 5);
    }
    // Runs towards `where` until the hero stands within `within` of it (on the ground); true then.
    bool run_to(const glm::vec3& where, float within, double limit = 30) {
        const bool there = play_until([&] { return ground_distance(where) <= within; }, limit, [&] { push_towards(where); });
        stick({0, 0});
        return there;
    }
    float ground_distance(const glm::vec3& p) {
        const glm::vec3 h = hero()->transform().position();
        return glm::distance(glm::vec2(h.x, h.z), glm::vec2(p.x, p.z));
    }
    // Taps `button` every `every` real seconds, stepping in again when the hero drifts out of
    // `reach` of `foe`, until `done`; true when done within `limit`.
    bool attack_until(const std::string& button, engine::GameObject* foe, float reach, const std::function<bool()>& done,
                      double limit, double every = 0.3) {
        const engine::ObjectRef target(foe);
        int since_tap = 0;
        return play_until(done, limit, [&] {
            if (target && ground_distance(target->transform().position()) > reach) return push_towards(target->transform().position());
            stick({0, 0});
            if (++since_tap >= static_cast<int>(every * frames_per_second)) {
                since_tap = 0;
                tap(button);
            }
        });
    }
    bool play_until(const std::function<bool()>& done, double limit, const std::function<void()>& each_frame) {
        for (int frame = 0; frame < static_cast<int>(limit * frames_per_second); ++frame) {
            if (done()) return true;
            each_frame();
            g->frames(1);
        }
        return done();
    }

    bool succeeded() { return shown("Level/Canvas/SuccessPanel"); }
    bool failed() { return shown("Level/Canvas/FailedPanel"); }
    // The last value written to a saved key; -1 when it was never written.
    int saved(const std::string& key) const {
        int value = -1;
        for (auto& e : g->events("prefs"))
            if (e["key"] == key) value = e["value"].get<int>();
        return value;
    }
    // Content problems the run reported.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (auto& l : g->rt().log_lines())
            if (l.rfind("warning:", 0) == 0) out.push_back(l);
        return out;
    }
    std::string text(const std::string& path) {
        engine::GameObject* o = g->find(path);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text() : "";
    }

private:
    // The stick pushed along the ground direction to `where`, relative to the camera's heading.
    void push_towards(const glm::vec3& where) {
        glm::vec3 to = where - hero()->transform().position();
        glm::vec3 ahead = g->find("Level/Main Camera")->transform().forward();
        to.y = ahead.y = 0;
        if (glm::length(to) < 1e-3f || glm::length(ahead) < 1e-3f) return stick({0, 0});
        to = glm::normalize(to);
        ahead = glm::normalize(ahead);
        const glm::vec3 right{ahead.z, 0, -ahead.x};
        stick({glm::dot(to, right), glm::dot(to, ahead)});
    }
};

}  // namespace city
