#pragma once
// One of the game's own level scenes played as a person plays it: taps on the on-screen buttons,
// the joystick pushed like a thumb (relative to the main camera's heading), and eyes on the
// screen, the trace and the saved progress. A level's tests add their own moves on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "testkit/testkit.h"

namespace testkit {

// The coins a won mission pays.
constexpr int mission_reward(int mission) { return 100 + 150 * mission; }

class LevelPlayer {
public:
    // The scene (a name of the build list) at the mission; the hero is the object at `hero_path`.
    LevelPlayer(const std::string& scene, int mission, std::string hero_path = "Level/Player");

    std::unique_ptr<Game> g;

    engine::GameObject* find(const std::string& path) { return g->find(path); }
    bool shown(const std::string& path) { return g->shown(path); }
    bool tap(const std::string& path) { return g->tap(path); }
    engine::GameObject& hero() { return *find(hero_path_); }

    void stick(glm::vec2 v);
    // The stick pushed along the ground direction, seen from behind the main camera.
    void push_along(glm::vec3 direction);
    // The stick pushed from the hero towards `where`.
    void push_towards(const glm::vec3& where) { push_along(where - hero().transform().position()); }
    // From the hero to `where` on the ground plane.
    float ground_distance(const glm::vec3& where);

    // Runs frames, calling `each_frame` before each, until `done` or `limit` real seconds; true when done.
    bool play_until(const std::function<bool()>& done, double limit, const std::function<void()>& each_frame);
    // The thumb off the stick until `done` or `limit` real seconds; true when done.
    bool watch_until(const std::function<bool()>& done, double limit);
    // Waits for the object to show up.
    bool appears(const std::string& path, double limit = 3.0) {
        return watch_until([&] { return shown(path); }, limit);
    }

    // Waits for the Play button, taps it and waits for the hero to come in; false when either never shows.
    bool tap_play(double limit = 5.0);
    // Steps towards `where` when farther than `reach` on the ground, else lets go; true when within reach.
    bool close_in(const glm::vec3& where, float reach);
    // Runs towards `where` until the hero stands within `within` of it (on the ground); true then.
    bool run_to(const glm::vec3& where, float within, double limit = 30);
    // Taps `button` every `every` real seconds, stepping in again when the hero drifts out of
    // `reach` of `foe`, until `done`; true when done within `limit`.
    bool attack_until(const std::string& button, engine::GameObject* foe, float reach, const std::function<bool()>& done,
                      double limit, double every = 0.3);

    bool succeeded() { return shown("Level/Canvas/SuccessPanel"); }
    bool failed() { return shown("Level/Canvas/FailedPanel"); }
    // A result is up: the success or failure dialog, or the rating prompt before success.
    bool over() { return succeeded() || shown("Level/Canvas/RateUsPanel") || failed(); }

    // The last value written under a saved key, or null.
    nlohmann::json saved(const std::string& key) const;
    // Content problems the run reported.
    std::vector<std::string> warnings() const;
    std::string text(const std::string& path);
    // Game seconds from the first scene load to the first time `path` was shown; -1 when never.
    double shown_at(const std::string& path) const;

private:
    int frames_for(double seconds) const;
    std::string hero_path_;
};

}  // namespace testkit
