// Any bytes may be a shard file handed to `brawl playtest merge` (it comes from another machine):
// the merge refuses it naming the file, or gives the results of a matrix within the playtest's
// limit whose every run is one of that matrix, with a known result and numbers in range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/playtest/results.h"

namespace bp = brawl::playtest;

namespace {
const std::string file = "/tmp/brawl-fuzz-shard-" + std::to_string(::getpid()) + ".json";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    bp::Results r;
    try {
        r = bp::merge({file});
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(file + ": ", 0) != 0 && std::string(e.what()).rfind("shard ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (bp::run_count(r.matrix) > bp::max_matrix_runs || r.runs.size() != bp::run_count(r.matrix)) __builtin_trap();
    const auto planned = bp::expand(r.matrix);
    for (size_t i = 0; i < r.runs.size(); ++i) {
        const bp::RunRecord& run = r.runs[i];
        if (!(run.planned == planned[i])) __builtin_trap();
        if (!std::isfinite(run.game_time) || run.game_time < 0 || !(run.health >= 0 && run.health <= 1)) __builtin_trap();
        if (run.kills < 0 || run.transformations < 0) __builtin_trap();
    }
    bp::to_json(r);  // the aggregates of what was merged
    return 0;
}
