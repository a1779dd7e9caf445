#pragma once
// Two runs of the game compared by their traces (`brawl run A --vs B`): where they first differ,
// and what came of each, kind by kind: kills, results, time, health left, saved keys.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/live/run_log.h"

namespace engine::live {

struct RunSummary {
    int64_t frames = 0;  // the trace's last frame
    std::vector<std::pair<int64_t, std::string>> kills, results;  // the timeline's markers of these kinds
    std::map<std::string, double> health;  // each health bar's last fill, by its path
    nlohmann::json prefs = nlohmann::json::object();  // the saved keys at the end
};
RunSummary summarize_run(const std::vector<std::string>& lines, const MarkerReader& markers);

// The lines a person reads: the first frame the traces differ at (none: the same), then one line
// per kind, "same" or what A had and what B had.
std::string compare_runs(const RunSummary& a, const RunSummary& b, std::optional<int64_t> diverge, int fps);

}  // namespace engine::live
