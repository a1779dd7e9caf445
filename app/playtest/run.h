#pragma once
// One run of a playtest: a level mission played by the autopilot with one profile and seed, from
// a fresh data folder, told as a record read from the run's trace.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "autopilot/Moments.h"
#include "runtime/content/content.h"
#include "runtime/scenario_step.h"
#include "runtime/trace.h"

namespace brawl::playtest {

struct PlannedRun {
    std::string scene;
    int mission = 0;
    uint64_t seed = 1;
    std::string profile = "expert";
    bool operator==(const PlannedRun&) const = default;
};

struct RunRecord {
    PlannedRun planned;
    // "success", "failure", "time up", "no result" (a level without one, left after the limit),
    // "crashed", "hung" (the run's process died or passed its wall-time limit).
    std::string result;
    double game_time = 0;  // game seconds in the level
    double health = 1;     // the hero's health bar at the end, 0..1
    int kills = 0;
    int transformations = 0;
    int enemy_attacks = 0;     // melee attacks started on the hero: a fighter's attack or a street punch
    int blows_taken = 0;       // drops of the hero's health bar during one of them
    double worst_attack = 0;   // the most of the bar (0..1) that a single attack took
    std::optional<glm::vec2> lost_at;  // x, z of the hero when the mission was lost
    std::string cause;       // of a loss: "clock", "enemy blows", "shooter", "hazard", "alarm", "unknown"
    std::string cause_kind;  // which enemy, shooter or hazard, by its name
    std::string detail;      // why a run crashed or hung
    bool operator==(const RunRecord&) const = default;
};

nlohmann::json to_json(const RunRecord& r);
// Throws std::runtime_error naming the field that is missing or of the wrong type.
RunRecord record_from_json(const nlohmann::json& j);

// Reads a run's trace as it is written: the hero's health, kills, transformations, what hurt
// the hero last, and where the hero stood when the mission was lost.
class Recorder {
public:
    void on_line(const engine::Trace::Fields& line);
    // Where the hero's full hit points are read (0: none), after every frame and when his bar
    // moves. A mission that changes them leaves the bar at the old scale until the next blow, so
    // that blow is measured against the full hit points in force when it landed.
    void read_full_health_with(std::function<int()> full) { full_health_ = std::move(full); }
    void after_frame() { rescale_to_full_health(); }
    // The kinds of trace line on_line reads (Trace::set_listener).
    static std::vector<std::string> reads();
    // The failure dialog is up and the hero's position is not known yet.
    bool wants_position() const { return lost_ && !lost_at_; }
    // Fills the record's fields from what was read; `result` is the autopilot's.
    void fill(RunRecord& r) const;

private:
    struct Threat {
        std::string path, clip;
        double at = -1e9;
    };
    double health_ = 1;
    std::function<int()> full_health_;
    int full_health_known_ = 0;
    void rescale_to_full_health();
    // The latest melee attack started on the hero, and how much of his bar it has taken.
    struct Attack {
        std::string path;  // of the attacker
        double at = -1e9;
        double took = 0;
    };
    Attack attack_;
    int enemy_attacks_ = 0, blows_taken_ = 0;
    double worst_attack_ = 0;
    autopilot::Moments moments_;
    int kills_ = 0, transformations_ = 0;
    Threat last_threat_, harm_, alarm_;
    double harmed_at_ = -1e9;
    double ran_out_at_ = -1e9;  // a countdown on the screen showed its last second
    bool lost_ = false;
    double lost_g_ = 0;
    std::optional<glm::vec2> lost_at_;
};

// Plays the run in this process, in `data_dir` (fresh and empty), writing its trace to `trace`
// when given, with `edits` (set steps) applied before the autopilot's inputs. Same planned and
// edits, same record.
RunRecord run_in_process(std::shared_ptr<const engine::Content> content, const PlannedRun& planned, const std::string& data_dir,
                         std::ostream* trace = nullptr, const std::vector<engine::ScenarioStep>& edits = {});

}  // namespace brawl::playtest
