#pragma once
// Runs a playtest's runs in child processes of the brawl binary, `jobs` at a time. A child plays
// one run and writes its record as one JSON line on its stdout; a child that dies or passes the
// wall-time limit is recorded as "crashed" or "hung", and the others go on.
#include <functional>
#include <string>
#include <vector>

#include "app/playtest/run.h"

namespace brawl::playtest {

struct PoolOptions {
    std::string binary;                // the brawl executable
    std::vector<std::string> extra;    // arguments given to every child (such as --assets DIR)
    int jobs = 1;
    double run_limit = 120;            // wall seconds one run may take
    std::function<void(size_t done, size_t total)> progress;
};

struct PoolResult {
    std::vector<RunRecord> records;  // of the runs that ended, in the order of `runs`
    std::string error;               // why the other runs were not started; empty when all ran
};

PoolResult run_children(const std::vector<PlannedRun>& runs, const PoolOptions& options);

// The child's command line for one run: BINARY playtest-run --scene S --mission N --seed X --profile P.
std::vector<std::string> child_arguments(const PoolOptions& options, const PlannedRun& planned);

}  // namespace brawl::playtest
