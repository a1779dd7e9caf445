// What `brawl serve --replay` costs on a five-minute City run (mission 2, the hero
// walking, sprinting, kicking and flying about for 300 s at 60 fps): opening it (the whole run
// simulated once with its trace kept), a seek from the first frame to the last (the view runs
// on), a seek back from the last to the middle (a fresh simulation to there, untraced), a what-if
// fork made at the middle while the last frame is shown (the fork's whole run, traced from the
// middle until it differs, its markers read throughout, its ghosts kept from the middle, then the
// view simulated afresh to the end), and the same fork with an edit that changes nothing (traced
// from the middle to the end: `diverge` is -1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "runtime/content/content.h"
#include "autopilot/Moments.h"
#include "runtime/live/replay.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Every 4 s the stick turns a quarter; sprints, kicks and flights in between.
nlohmann::json five_minutes_of_city() {
    nlohmann::json steps = nlohmann::json::array();
    const float dirs[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int i = 0; i < 75; ++i) {
        const double at = 0.5 + 4.0 * i;
        steps.push_back({{"at", at}, {"joystick", {dirs[i % 4][0], dirs[i % 4][1]}}});
        steps.push_back({{"at", at + 1.0}, {"button", "Sprint"}, {"hold", 1.5}});
        steps.push_back({{"at", at + 3.0}, {"button", i % 5 == 4 ? "Fly" : "Kick"}});
    }
    return {{"scene", "City"}, {"mission", 2}, {"until", 300}, {"steps", steps}};
}

class CityReplay {
public:
    CityReplay() {
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        const nlohmann::json file = five_minutes_of_city();
        const auto t0 = Clock::now();
        replay_ = std::make_unique<engine::live::Replay>(engine::Content::load(BRAWL_SOURCE_DIR "/content"),
                                                         engine::Scenario::parse(file, "city.json"), file, scratch_.string());
        open_seconds_ = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    ~CityReplay() {
        replay_.reset();
        fs::remove_all(scratch_);
    }
    engine::live::Replay& replay() { return *replay_; }
    double open_seconds() const { return open_seconds_; }

    // Wall seconds of a seek to `frame`.
    double seek(int64_t frame) {
        const auto t0 = Clock::now();
        replay_->seek(frame);
        replay_->settle();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

private:
    fs::path scratch_ = fs::temp_directory_path() / "brawl-bench-replay";
    std::unique_ptr<engine::live::Replay> replay_;
    double open_seconds_ = 0;
};

void BM_OpenFiveMinutes(benchmark::State& state) {
    for (auto _ : state) {
        CityReplay city;
        state.SetIterationTime(city.open_seconds());
        state.counters["frames"] = static_cast<double>(city.replay().end_frame());
        state.counters["trace_lines"] = static_cast<double>(city.replay().trace_lines().size());
    }
}
BENCHMARK(BM_OpenFiveMinutes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SeekToTheLastFrame(benchmark::State& state) {
    CityReplay city;
    for (auto _ : state) {
        city.seek(0);
        state.SetIterationTime(city.seek(city.replay().end_frame()));
    }
}
BENCHMARK(BM_SeekToTheLastFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeekBackToTheMiddle(benchmark::State& state) {
    CityReplay city;
    for (auto _ : state) {
        city.seek(city.replay().end_frame());
        state.SetIterationTime(city.seek(city.replay().end_frame() / 2));
    }
}
BENCHMARK(BM_SeekBackToTheMiddle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The hero turning at `turn(i)` for the i-th fork.
void fork_at_the_middle(benchmark::State& state, double (*turn)(int)) {
    CityReplay city;
    city.replay().mark_forks_with(autopilot::timeline_markers, autopilot::Moments::reads());
    city.seek(city.replay().end_frame());
    int forks = 0;
    for (auto _ : state) {
        engine::ScenarioStep edit;
        engine::ScenarioStep::set(0, "Player", "HeroController", 0, "turnSpeed", turn(forks++), edit);
        const auto t0 = Clock::now();
        const engine::live::ForkRun& fork = city.replay().fork(city.replay().end_frame() / 2, {edit});
        city.replay().settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["diverge"] = static_cast<double>(fork.diverge().value_or(-1));
        state.counters["ghosts"] = static_cast<double>(fork.tracks().size());
    }
}
void BM_ForkAtTheMiddleShowingTheLastFrame(benchmark::State& state) {
    fork_at_the_middle(state, [](int i) { return 300.0 + 100.0 * i; });
}
BENCHMARK(BM_ForkAtTheMiddleShowingTheLastFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForkThatChangesNothing(benchmark::State& state) {
    fork_at_the_middle(state, [](int) { return 10.0; });  // the hero's own turn speed
}
BENCHMARK(BM_ForkThatChangesNothing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
