// The game's own level scenes on one core: how many seconds of game time their frames simulate
// per second of wall time, and where the frame's time goes (game logic, physics with the contact
// callbacks it delivers, navigation, animation; the autopilot's own thinking is left out).
//
// Two kinds of run: a mission played by the autopilot from its first frame to its result, and
// the City left running for five minutes with everything it has going (six traffic cars and
// wrecks, the first gangster up, two officers on their beat, two shooters, the park spawner's
// thugs, the street props and the movers), the busiest steady state of the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <random>

#include "autopilot/Autopilot.h"
#include "engine/navigation.h"
#include "runtime/navigation/backend/nav_world.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/content/content.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const engine::Content> game_content() {
    static const std::shared_ptr<const engine::Content> content = engine::Content::load(BRAWL_SOURCE_DIR "/content");
    return content;
}

// One level from a fresh data folder, as `brawl play --scene S --mission N` starts it.
class Level {
public:
    Level(const char* scene, int mission, std::map<std::string, std::string> settings = {}) {
        fs::remove_all(data_);
        fs::create_directories(data_);
        engine::Scenario s;
        s.scene = scene;
        s.mission = mission;
        s.settings = std::move(settings);
        s.nav_cache_dir = engine::NavDiskCache::default_folder();  // as `brawl play` does: no voxelising per level
        session_ = std::make_unique<engine::Session>(game_content(), s, data_.string(), nullptr);
        session_->start();
    }
    ~Level() {
        session_.reset();
        fs::remove_all(data_);
    }
    engine::Runtime& rt() { return session_->runtime(); }

private:
    fs::path data_ = fs::temp_directory_path() / "brawl-bench-levels";
    std::unique_ptr<engine::Session> session_;
};

// Sums the measured frames of every iteration and reports them as counters.
class Figures {
public:
    void add(double simulated, const engine::FrameCosts& c) {
        simulated_ += simulated;
        frames_ += static_cast<double>(c.frames);
        wall_ += c.seconds;
        input_ += c.input_seconds;
        for (const auto& [name, seconds] : c.systems) systems_[name] += seconds;
    }
    void report(benchmark::State& state) const {
        const double game = wall_ - input_;  // the frame without the player's thinking
        state.counters["game_s_per_wall_s"] = simulated_ / game;
        // What was measured, so two builds are compared on the same game: their missions may
        // play out differently.
        state.counters["game_s"] = simulated_ / static_cast<double>(state.iterations());
        state.counters["frames"] = frames_ / static_cast<double>(state.iterations());
        double logic = game;
        for (const auto& [name, seconds] : systems_) {
            state.counters[name + "_pct"] = 100.0 * seconds / game;
            logic -= seconds;
        }
        state.counters["game_logic_pct"] = 100.0 * logic / game;
        state.counters["input_pct_of_frame"] = 100.0 * input_ / wall_;  // the player's thinking
    }

private:
    double simulated_ = 0, frames_ = 0, wall_ = 0, input_ = 0;
    std::map<std::string, double> systems_;
};

void BM_MissionPlayed(benchmark::State& state, const char* scene, int mission) {
    Figures figures;
    for (auto _ : state) {
        Level level(scene, mission);
        autopilot::Plan plan;
        plan.whole_game = false;
        plan.mission = mission;
        plan.retries = 0;
        plan.mission_limit = 300;
        autopilot::Autopilot pilot(level.rt(), plan);
        level.rt().set_input(&pilot);
        level.rt().measure_costs(true);
        const double start = level.rt().game_time();
        while (!pilot.done() && !level.rt().quit_requested()) level.rt().frame();
        level.rt().measure_costs(false);
        level.rt().set_input(nullptr);
        state.SetIterationTime(level.rt().costs().seconds - level.rt().costs().input_seconds);
        figures.add(level.rt().game_time() - start, level.rt().costs());
    }
    figures.report(state);
}

struct PlayedMission {
    const char* scene;
    int mission;
};
// Every mission the autopilot wins, and the training ground, which has no result: the autopilot
// leaves it after 300 s.
constexpr PlayedMission played[] = {
    {"Scene", 0},  {"Scene", 1},  {"Scene", 2}, {"Scene", 3}, {"Scene", 4},  {"Scene", 5},
    {"Scene", 6},  {"City", 0},   {"City", 1},  {"City", 2},  {"Rescue", 0}, {"Rescue", 1},
    {"Rescue", 2}, {"Rescue", 3}, {"Rescue", 6}, {"Training", 0},
};

[[maybe_unused]] const bool registered = [] {
    for (const PlayedMission& m : played) {
        const std::string name = std::string("BM_MissionPlayed/") + m.scene + "/" + std::to_string(m.mission);
        benchmark::RegisterBenchmark(name.c_str(), BM_MissionPlayed, m.scene, m.mission)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    return true;
}();

// Mission 2, the longest the City sets up: the gangsters keep coming and its clock outlasts the
// five minutes. The first 45 s (the spawner drops its two thugs) are not measured.
void BM_CityBusiest(benchmark::State& state) {
    Figures figures;
    for (auto _ : state) {
        Level city("City", 2);
        engine::Runtime& rt = city.rt();
        while (rt.game_time() < 45.0) rt.frame();
        rt.measure_costs(true);
        const double start = rt.game_time();
        while (rt.game_time() - start < 300.0) rt.frame();
        rt.measure_costs(false);
        state.SetIterationTime(rt.costs().seconds);
        figures.add(rt.game_time() - start, rt.costs());
    }
    figures.report(state);
}
BENCHMARK(BM_CityBusiest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The City (mission 2) with 500 more street enemies, each walking to a random point of the mesh
// within 60 m of the hero and on to another when it gets there: a crowd far larger than any
// level's, allowed by the CrowdCap setting (a build without the setting holds 256 of them).
// 20 s of game time are measured; `in_crowd` counts the agents the crowd holds, `light` and `far`
// those steering with less detail at the end, and `closest_pair_near_hero_m` is the least distance
// between two of them within 10 m of the hero, which their radii of 0.4 keep near 0.8.
void BM_CityCrowdOf500(benchmark::State& state) {
    Figures figures;
    double in_crowd = 0, light = 0, far = 0, closest = 1e9;
    for (auto _ : state) {
        Level city("City", 2, {{"CrowdCap", "600"}});
        engine::Runtime& rt = city.rt();
        while (rt.game_time() < 5.0) rt.frame();
        engine::GameObject* hero = rt.find_with_tag("Player");
        if (!hero) return state.SkipWithError("no hero in the City");
        const glm::vec3 centre = hero->transform().position();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
        auto somewhere = [&] {
            glm::vec3 p = centre;
            for (int tries = 0; tries < 50; ++tries)
                if (engine::navigation::sample_position(centre + glm::vec3(spread(rng), 0, spread(rng)), 3.0f, p)) break;
            return p;
        };
        std::vector<engine::Ref<engine::NavMeshAgent>> walkers;
        for (int i = 0; i < 500; ++i) {
            engine::GameObject* o = engine::instantiate(engine::Template{"opp_street_enemy"}, somewhere(), glm::quat(1, 0, 0, 0));
            if (auto* a = o ? o->get_component_in_children<engine::NavMeshAgent>() : nullptr) walkers.emplace_back(a);
        }
        rt.frame();
        rt.measure_costs(true);
        const double start = rt.game_time();
        while (rt.game_time() - start < 20.0) {
            for (auto& w : walkers)
                if (engine::NavMeshAgent* a = w.get(); a && a->remaining_distance() < 1.0f) a->set_destination(somewhere());
            rt.frame();
            std::vector<glm::vec3> close_by;
            for (auto& w : walkers)
                if (engine::NavMeshAgent* a = w.get(); a && glm::distance(a->transform().position(), centre) < 10.0f)
                    close_by.push_back(a->transform().position());
            for (std::size_t i = 0; i < close_by.size(); ++i)
                for (std::size_t j = i + 1; j < close_by.size(); ++j)
                    closest = std::min(closest, static_cast<double>(glm::distance(close_by[i], close_by[j])));
        }
        rt.measure_costs(false);
        in_crowd = rt.navigation().world().agent_count();
        light = far = 0;
        for (engine::NavMeshAgent* a : rt.navigation().agents()) {
            const auto detail = rt.navigation().world().detail(rt.navigation().handle_of(*a));
            light += detail == engine::backend::nav::Detail::light;
            far += detail == engine::backend::nav::Detail::far;
        }
        state.SetIterationTime(rt.costs().seconds);
        figures.add(rt.game_time() - start, rt.costs());
    }
    figures.report(state);
    state.counters["in_crowd"] = in_crowd;
    state.counters["light"] = light;
    state.counters["far"] = far;
    state.counters["closest_pair_near_hero_m"] = closest;
}
BENCHMARK(BM_CityCrowdOf500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
