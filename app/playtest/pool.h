#pragma once
// Runs a playtest's runs in child processes, `jobs` at a time. A child plays one run and writes
// its record as one JSON line on its stdout; a child that dies or passes the wall-time limit is
// recorded as "crashed" or "hung", and the others go on.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/playtest/run.h"

namespace brawl::playtest {

struct PoolOptions {
    // When set, each child is a fork of this process that plays its run with this, so no child
    // loads the program or the content again. This process must have no other threads then.
    std::function<RunRecord(const PlannedRun&)> play;
    // Else each child starts the brawl executable `binary` with `extra` (such as --assets DIR).
    std::string binary;
    std::vector<std::string> extra;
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

// Work done in a child forked from this process while this one goes on, such as loading levels
// the runs do not wait for. The child must not need threads of this process.
class ChildWork {
public:
    // Forks; the child writes what `work` gives and ends.
    explicit ChildWork(const std::function<std::string()>& work);
    ~ChildWork();
    ChildWork(const ChildWork&) = delete;
    ChildWork& operator=(const ChildWork&) = delete;
    // Waits for the child: what it wrote, or nothing when it could not start, failed or died.
    std::optional<std::string> take();

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

}  // namespace brawl::playtest
