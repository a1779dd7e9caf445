// What the page of `brawl serve` costs the game in the busiest City (mission 2, 45 s in,
// everything it has going, 60 fps): the time to build one frame's update for one page and write
// it as text, its bytes per frame and per second, and the size and build time of a full snapshot;
// and what a page that looks costs: the inspected hero (sent every few frames) and the debug
// overlays' agent paths and watched fields (sent every frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "engine/object.h"
#include "runtime/content/content.h"
#include "runtime/live/debug_feed.h"
#include "runtime/live/ids.h"
#include "runtime/live/inspect.h"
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
        s.mission = 2;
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

// One inspection of the hero as the page gets it (every Inspection::frames_between frames).
void BM_InspectedObject(benchmark::State& state) {
    BusyCity city;
    engine::GameObject* hero = engine::find_with_tag("Player");
    if (!hero) return state.SkipWithError("no hero in the City");
    double bytes = 0, frames = 0;
    for (auto _ : state) {
        city.rt().frame();
        const auto t0 = Clock::now();
        const std::string text = engine::live::inspect_json(city.rt(), *hero).dump();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        bytes += static_cast<double>(text.size());
        ++frames;
    }
    state.counters["bytes_per_message"] = bytes / frames;
    state.counters["per_frame_share"] = 1.0 / engine::live::Inspection::frames_between;
}
BENCHMARK(BM_InspectedObject)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

// The debug overlays' message of one frame: `paths` alone (range 0), or with the labels' and the
// arrow's watched fields (range 1).
void BM_DebugOverlays(benchmark::State& state) {
    BusyCity city;
    engine::live::DebugFeed feed;
    engine::live::Message ask;
    ask.kind = engine::live::Message::Kind::Debug;
    ask.paths = true;
    if (state.range(0)) ask.fields = std::vector<std::string>{"HealthManager.hp", "HealthManager.HP", "TargetPod.arrowTarget"};
    if (std::string why = feed.ask(ask); !why.empty()) return state.SkipWithError(why.c_str());
    double bytes = 0, frames = 0, paths = 0;
    for (auto _ : state) {
        city.rt().frame();
        const auto t0 = Clock::now();
        std::string text;
        for (const engine::live::json& m : feed.due(city.rt())) {
            text += m.dump();
            if (m["t"] == "debug") paths += static_cast<double>(m["paths"].size());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        bytes += static_cast<double>(text.size());
        ++frames;
    }
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["agents_with_paths"] = paths / frames;
}
BENCHMARK(BM_DebugOverlays)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
