// What the page of `brawl serve` costs the game in the busiest City (the default mission 45 s in,
// everything it has going, 60 fps): the time to build one frame's update for one page and write
// it as text, its bytes per frame and per second, and the size and build time of a full snapshot.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "runtime/content/content.h"
#include "runtime/live/mirror.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class BusyCity {
public:
    BusyCity() {
        fs::remove_all(data_);
        fs::create_directories(data_);
        engine::Scenario s;
        s.scene = "City";
        s.mission = 4;
        session_ = std::make_unique<engine::Session>(engine::Content::load(BRAWL_SOURCE_DIR "/content"), s, data_.string(), nullptr);
        session_->start();
        while (rt().game_time() < 45.0) rt().frame();
    }
    ~BusyCity() {
        session_.reset();
        fs::remove_all(data_);
    }
    engine::Runtime& rt() { return session_->runtime(); }

private:
    fs::path data_ = fs::temp_directory_path() / "brawl-bench-live";
    std::unique_ptr<engine::Session> session_;
};

void BM_UpdatePerFrame(benchmark::State& state) {
    BusyCity city;
    engine::live::Mirror page;
    page.snapshot(city.rt());
    double bytes = 0, frames = 0;
    for (auto _ : state) {
        city.rt().frame();
        const auto t0 = Clock::now();
        const std::string text = page.update(city.rt()).dump();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        bytes += static_cast<double>(text.size());
        ++frames;
    }
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["bytes_per_s"] = bytes / frames * city.rt().options().fps;
}
BENCHMARK(BM_UpdatePerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3600);

void BM_Snapshot(benchmark::State& state) {
    BusyCity city;
    double bytes = 0, objects = 0;
    for (auto _ : state) {
        engine::live::Mirror page;
        const auto t0 = Clock::now();
        const engine::live::json snapshot = page.snapshot(city.rt());
        const std::string text = snapshot.dump();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        bytes = static_cast<double>(text.size());
        objects = static_cast<double>(snapshot["objects"].size());
    }
    state.counters["bytes"] = bytes;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_Snapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
