#pragma once
// Scenarios: a first scene, saved progress, a device, and timed input steps; `brawl run`.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/device.h"
#include "runtime/runtime.h"
#include "runtime/scenario_step.h"

namespace engine {

struct Scenario {
    std::string file;
    nlohmann::json scene = 0;      // name or build index
    std::optional<int> mission;
    std::map<std::string, std::variant<int, std::string>> prefs;
    uint64_t seed = 1;
    int fps = 60;
    DeviceProfile device;
    std::map<std::string, std::string> settings;
    std::vector<ScenarioStep> steps;  // ordered by `at`
    double until = 30;
    bool promo_server = false;  // serve the content's promotion folder on loopback (the offline demo)
    std::string nav_cache_dir;  // set by the command, never read from the file: RuntimeOptions
    bool network_waits = true;  // the same

    // Parses and checks a scenario; throws ContentError naming the file and place.
    static Scenario parse(const nlohmann::json& j, const std::string& file);
    // The same from the text of a scenario file named `file`.
    static Scenario parse_text(const std::string& text, const std::string& file);
    static Scenario load(const std::string& path);
    // The text of a scenario file: a regular file of at most 64 MB (a FIFO or a device is
    // refused, never waited on or read without end); throws ContentError naming the file.
    static std::string read_file(const std::string& path);

    // A run is simulated frame by frame and its trace kept while it runs (a replay keeps all of
    // it): refuses one of more than `max_frames` frames, naming the file and "/until".
    void check_length(std::int64_t max_frames) const;
    // Six hours of play at 60 frames a second: the whole game takes the autopilot four.
    static constexpr std::int64_t default_max_frames = 6 * 3600 * 60;
};

// Plays a scenario's steps as the frame's input.
class ScenarioInput : public InputDriver {
public:
    explicit ScenarioInput(const Scenario& s) : steps_(s.steps) {}
    void deliver(Runtime& rt) override;
    // Another driver (the autopilot) whose inputs follow the steps due at each input stage.
    void set_player(InputDriver* player) { player_ = player; }
    // How many steps have run: the first ones in the order of `at`.
    size_t applied() const { return next_; }

private:
    std::vector<ScenarioStep> steps_;
    size_t next_ = 0;
    InputDriver* player_ = nullptr;
};

}  // namespace engine
