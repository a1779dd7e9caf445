#pragma once
// `brawl playtest`: the autopilot plays a matrix of level missions, seeds and player profiles in
// parallel child processes and reports win rates, times, health and causes of failure;
// `brawl playtest merge` joins the results of shards run apart.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace brawl {

struct PlaytestOptions {
    enum class Mode { None, Matrix, Merge, OneRun };
    Mode mode = Mode::None;
    std::string assets;
    std::vector<std::string> scenes;  // default: every level scene of the build list
    std::vector<int> missions;        // default: 0 to 6
    std::string seeds = "1..100";
    std::string profile = "both";
    int jobs = 0;                     // default: every core
    double run_limit = 120;           // wall seconds per run
    std::string json, report;
    std::string shard = "1/1";
    bool progress = false;
    std::vector<std::string> merge_files;
    // PATH.Component.field=VALUE: the matrix runs again with these set at frame 0 (one run: with them).
    std::vector<std::string> sets;
    // One run in this process (what each child of the playtest does).
    std::string one_scene;
    int one_mission = 0;
    uint64_t one_seed = 1;
    std::string one_trace;  // the run's trace, to look into one run
};

// Adds `playtest` with its `merge`, and the hidden `playtest-run` that one child runs.
void add_playtest_commands(CLI::App& cli, PlaytestOptions& options);
// 0 done, 2 bad command line or results file (message naming the option or file), 1 failure.
int run_playtest(const PlaytestOptions& options);

}  // namespace brawl
