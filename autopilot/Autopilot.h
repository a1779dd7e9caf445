#pragma once
// Plays the game like a person: looks at the screen (Eyes) and acts only through input —
// taps on shown buttons, the joystick, keys. It never calls the game's operations. Every
// input it gives can be written out as a scenario that replays the run exactly.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/Eyes.h"
#include "autopilot/Hands.h"
#include "autopilot/Profile.h"
#include "runtime/runtime.h"

namespace autopilot {

struct Plan {
    bool whole_game = true;  // from the start-up scene through the menus, every mission once
    std::optional<int> mission;  // the one mission when not whole_game
    int retries = 1;             // restarts after a failure before moving on
    double mission_limit = 600;  // real seconds before a mission is given up
    Profile profile = Profile::expert();
    uint64_t seed = 1;           // of the player's own noise, never the game's generator
};

struct MissionResult {
    std::string scene;
    int mission = -1;
    std::string result;  // "success", "failure", "time up", "given up"
    double seconds = 0;  // simulated game seconds in the level
};

class Autopilot : public engine::InputDriver {
public:
    Autopilot(engine::Runtime& rt, Plan plan);
    void deliver(engine::Runtime& rt) override;

    bool done() const { return done_; }
    const std::vector<MissionResult>& results() const { return results_; }
    // The inputs given so far, as scenario steps.
    nlohmann::json recorded_steps() const { return hands_.steps(); }

private:
    void think(engine::Runtime& rt);
    bool handle_dialogs();
    void on_menu_screen(const std::string& screen);
    void on_level();
    void fight(const glm::vec3& hero);
    void tap(const SeenButton& b) { hands_.tap(b); }
    void joystick(glm::vec2 v) { hands_.stick(v); }
    int next_unplayed(int from) const;
    void begin_mission(int index);

    engine::Runtime& rt_;
    Eyes eyes_;
    Plan plan_;
    Hands hands_;
    std::vector<MissionResult> results_;
    std::set<int> played_;
    std::set<std::string> bought_;
    int current_ = -1;          // mission index the autopilot believes is loaded
    int failures_ = 0;          // of the current mission
    double level_started_ = 0;  // game time
    double level_started_real_ = 0;
    std::string level_scene_;
    bool result_taken_ = false;  // the result of the shown dialog is counted
    static constexpr int missions_in_list = 7;
    int attack_ = 0;
    bool done_ = false;
};

}  // namespace autopilot
