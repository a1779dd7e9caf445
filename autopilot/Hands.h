#pragma once
// The player's hands: taps and stick moves as the profile allows them. The expert's reach the
// game at once; a human-like player's after a reaction time, at a capped tap rate, with the
// stick ramping towards where the thumb aims. Every input given is recorded as a scenario step.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "autopilot/Eyes.h"
#include "autopilot/Profile.h"
#include "runtime/scenario_step.h"

namespace engine {
class Runtime;
}

namespace autopilot {

class Hands {
public:
    Hands(engine::Runtime& rt, Eyes& eyes, const Profile& profile, uint64_t seed);

    void tap(const SeenButton& b);
    void stick(glm::vec2 v);
    // Every frame: the inputs whose reaction time is over reach the game.
    void update();
    // A normal sample of the given spread from the player's own generator (not the game's).
    float noise(float spread);

    // What the hands gave, as a scenario's steps.
    nlohmann::json steps() const;

private:
    struct PendingTap {
        double due;
        std::string path;
    };
    struct PendingStick {
        double due;
        glm::vec2 v;
    };
    double reaction();
    void press(const SeenButton& b);
    void set_stick(glm::vec2 v);

    engine::Runtime& rt_;
    Eyes& eyes_;
    Profile profile_;
    std::mt19937_64 rng_;
    std::vector<engine::ScenarioStep> steps_;
    glm::vec2 stick_{0.0f};   // what the game has
    glm::vec2 aim_{0.0f};     // where the thumb is going
    std::deque<PendingTap> taps_;
    std::deque<PendingStick> sticks_;
    double last_tap_ = -1e9;
    double last_update_ = 0;
};

}  // namespace autopilot
