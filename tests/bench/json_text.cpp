// Reading a content or scenario file's text: the engine's reader against the library's parse with
// a depth callback, the way the depth limit was once checked. Both on a scenario-shaped text of
// n step objects in one array: the engine's stays linear in n.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/content/reading.h"

namespace {

std::string steps(int64_t n) {
    std::string text = R"({"until": 1, "steps": [)";
    for (int64_t i = 0; i < n; ++i) text += std::string(i ? "," : "") + R"({"at": 0.5, "probe": "Pad"})";
    return text + "]}";
}

void EngineReader(benchmark::State& state) {
    const std::string text = steps(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine::reading::parse_json_text(text));
    state.SetComplexityN(state.range(0));
}

void LibraryParseWithDepthCallback(benchmark::State& state) {
    const std::string text = steps(state.range(0));
    const auto keep = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth < engine::max_json_depth; };
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, keep));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(EngineReader)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryParseWithDepthCallback)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);
