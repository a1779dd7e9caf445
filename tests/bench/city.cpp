// The City scene of the game's own content running on one core: how many seconds of game time
// its frames simulate per second of wall time, with the hero in play, the first gangster up,
// six traffic cars and two wrecks, the precinct's two officers on their beat and two shooters,
// the thugs the park's spawner has dropped, the street props and the movers. Frames run at the
// game's 60 per second, one physics step of 0.02 s per 0.02 s of game time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/object.h"
#include "runtime/content/content.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

// The default mission index: the gangsters keep coming, and its clock allows 500 s.
constexpr int mission = 4;
// Far enough in that the spawner has dropped its two thugs and they stand on the ground.
constexpr double warm_up_seconds = 45;
// Well before the clock runs out and the level fails, the city starts afresh.
constexpr double fresh_city_after = 400;

class City {
public:
    City() {
        fs::create_directories(data_);
        engine::Scenario s;
        s.scene = "City";
        s.mission = mission;
        session_ = std::make_unique<engine::Session>(engine::Content::load(BRAWL_SOURCE_DIR "/content"), s, data_.string(), nullptr);
        session_->start();
        while (rt().game_time() - loaded_at() < warm_up_seconds) rt().frame();
    }
    ~City() {
        session_.reset();
        fs::remove_all(data_);
    }
    engine::Runtime& rt() { return session_->runtime(); }
    double loaded_at() { return rt().level_load_time(); }
    int thugs() {
        int n = 0;
        for (engine::GameObject* e : engine::find_all_with_tag("Enemy")) n += e->name() == "Thug";
        return n;
    }

private:
    fs::path data_ = fs::temp_directory_path() / "brawl-bench-city";
    std::unique_ptr<engine::Session> session_;
};

void BM_CityGameSecondsPerWallSecond(benchmark::State& state) {
    auto city = std::make_unique<City>();
    const int thugs = city->thugs();
    double simulated = 0;
    for (auto _ : state) {
        if (city->rt().game_time() - city->loaded_at() > fresh_city_after) {
            state.PauseTiming();
            city.reset();
            city = std::make_unique<City>();
            state.ResumeTiming();
        }
        const double before = city->rt().game_time();
        city->rt().frame();
        simulated += city->rt().game_time() - before;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["thugs"] = thugs;
}
BENCHMARK(BM_CityGameSecondsPerWallSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
