// A soak of the City: one simulated hour (the level restarted every 400 s, as a player would
// after its clock), with its spawner, traffic, debris, projectiles and explosions. Reports the
// resident memory after the first minute and at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scenes.h"
#include "runtime/content/content.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_CitySoakOneSimulatedHour(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path data = fs::temp_directory_path() / "brawl-bench-soak";
        fs::create_directories(data);
        engine::Scenario s;
        s.scene = "City";
        s.mission = 2;
        {
            engine::Session session(engine::Content::load(BRAWL_SOURCE_DIR "/content"), s, data.string(), nullptr);
            session.start();
            engine::Runtime& rt = session.runtime();
            double after_first_minute = 0;
            while (rt.real_time() < 3600.0) {
                rt.frame();
                if (rt.game_time() - rt.level_load_time() > 400.0) engine::scenes::load("City");
                if (after_first_minute == 0 && rt.real_time() >= 60.0) after_first_minute = resident_mb();
            }
            const double at_end = resident_mb();
            state.counters["rss_after_1min_MB"] = after_first_minute;
            state.counters["rss_after_1h_MB"] = at_end;
            state.counters["growth_percent"] = 100.0 * (at_end - after_first_minute) / after_first_minute;
            state.counters["objects_at_end"] = static_cast<double>(rt.live_components().size());
        }
        fs::remove_all(data);
    }
}
BENCHMARK(BM_CitySoakOneSimulatedHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
