// Any bytes may be a scenario file: parsing must never crash, leak or hang; it refuses with a
// ContentError naming the file, or gives a scenario that keeps to the ranges `brawl run` relies on,
// within the counts a scenario may hold; the length check then refuses it naming the file, or
// lets through a run of at most the frames of the limit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/content/where.h"
#include "runtime/scenario.h"

namespace {
const std::string file = "fuzzed.json";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scenario s;
    try {
        s = engine::Scenario::parse_text({reinterpret_cast<const char*>(data), size}, file);
    } catch (const engine::ContentError& e) {
        if (std::string(e.what()).rfind(file + ": ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (s.fps < 1 || s.fps > 1000 || !std::isfinite(s.until) || s.until < 0) __builtin_trap();
    if (s.steps.size() > 1000000 || s.prefs.size() > 10000) __builtin_trap();
    try {
        s.check_length(engine::Scenario::default_max_frames);
        if (s.until * s.fps > static_cast<double>(engine::Scenario::default_max_frames)) __builtin_trap();
    } catch (const engine::ContentError& e) {
        if (std::string(e.what()).rfind(file + ": /until: ", 0) != 0) __builtin_trap();
    }
    if (!std::is_sorted(s.steps.begin(), s.steps.end(), [](auto& a, auto& b) { return a.at < b.at; })) __builtin_trap();
    for (const auto& step : s.steps) {
        if (!(step.at >= 0) || !(step.hold >= 0)) __builtin_trap();
        if (std::abs(step.joystick.x) > 1 || std::abs(step.joystick.y) > 1) __builtin_trap();
    }
    return 0;
}
