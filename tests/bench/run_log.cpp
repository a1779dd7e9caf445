// Opening a replayed run reads its whole trace into the log and the timeline's markers: the cost
// of that for the longest run there is, the autopilot playing the whole game, and of one page of
// the log a panel asks for.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "autopilot/Autopilot.h"
#include "autopilot/Moments.h"
#include "runtime/content/content.h"
#include "runtime/live/run_log.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string>& whole_game_trace() {
    static const std::vector<std::string> lines = [] {
        const fs::path data = fs::temp_directory_path() / "brawl-bench-run-log";
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Scenario s;
        engine::Session session(engine::Content::load(BRAWL_SOURCE_DIR "/content"), s, data.string(), nullptr, true);
        autopilot::Autopilot pilot(session.runtime(), autopilot::Plan{});
        session.runtime().set_input(&pilot);
        session.start();
        while (!pilot.done() && !session.runtime().quit_requested() && session.runtime().real_time() < 4 * 3600.0)
            session.runtime().frame();
        session.finish();
        std::vector<std::string> kept = session.trace().lines();
        fs::remove_all(data);
        return kept;
    }();
    return lines;
}

void BM_ReadWholeGameLog(benchmark::State& state) {
    const auto& lines = whole_game_trace();
    for (auto _ : state) {
        engine::live::RunLog log(lines, autopilot::timeline_markers());
        benchmark::DoNotOptimize(log);
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ReadWholeGameLog)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LogPage(benchmark::State& state) {
    const engine::live::RunLog log(whole_game_trace(), autopilot::timeline_markers());
    const engine::live::LogQuery q{{"state", "active", "text"}, "", 7000, 100};
    size_t bytes = 0;
    for (auto _ : state) bytes = log.query(q).dump().size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LogPage)->Unit(benchmark::kMillisecond);

}  // namespace
