// Frame-loop costs: many components with an empty update against a plain loop of virtual
// calls, and the scheduler with many pending entries of which none is due.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/registry.h"
#include "engine/tasks.h"
#include "runtime/content/content.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace {

// Its update has no work in it, so the time a frame spends on these components is the engine's own
// overhead.
class Idle : public engine::Component {
public:
    void update() override {}
    void Nothing() {}
    engine::Task sleep_long() { co_await engine::wait_seconds(1e6); }
    // The registered name is what lets invoke("Nothing", ...) below find the method from a string.
    static void reflect(engine::TypeBuilder<Idle>& t) { t.op("Nothing", &Idle::Nothing); }
};
BRAWL_COMPONENT(Idle)

// A runtime on an empty one-scene game.
struct World {
    fs::path dir = fs::temp_directory_path() / "brawl-bench-engine";
    std::unique_ptr<engine::Session> session;
    World() {
        fs::create_directories(dir / "scenes");
        // These temporary streams close at the end of their statements, so both files are complete
        // on disk before Content::load reads the folder.
        std::ofstream(dir / "build.json") << R"({"scenes": ["Main"]})";
        std::ofstream(dir / "scenes/Main.json") << R"({"objects": []})";
        session = std::make_unique<engine::Session>(engine::Content::load(dir.string()), engine::Scenario{},
                                                    (dir / "data").string(), nullptr);
        session->start();
    }
    ~World() {
        // The session goes first because its data folder lies inside dir, which the next line
        // deletes.
        session.reset();
        fs::remove_all(dir);
    }
    engine::Runtime& rt() { return session->runtime(); }
    // The pointers are borrowed from the runtime's objects and must not be used after the World is
    // gone.
    std::vector<Idle*> spawn(int n) {
        std::vector<Idle*> out;
        for (int i = 0; i < n; ++i) out.push_back(&rt().create_object("o" + std::to_string(i), nullptr)->add_component<Idle>());
        rt().frame();  // starts them
        return out;
    }
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    World w;
    w.spawn(static_cast<int>(state.range(0)));
    // The run with 0 components gives the bare frame; subtract it from the run with 10000 to get
    // the cost of the empty updates.
    for (auto _ : state) w.rt().frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(0)->Arg(10000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    World w;
    auto comps = w.spawn(static_cast<int>(state.range(0)));
    std::vector<engine::Component*> list(comps.begin(), comps.end());
    for (auto _ : state) {
        for (engine::Component* c : list) c->update();
        // Makes the compiler assume memory has changed, so it cannot carry what it knows about the
        // list over to the next iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

void BM_FrameWithPendingCallsNoneDue(benchmark::State& state) {
    World w;
    auto comps = w.spawn(100);
    // Calls are dealt out in turn over the 100 components: 100000 calls leave 1000 pending on
    // each, all due 1e6 s later.
    for (int64_t i = 0; i < state.range(0); ++i) comps[static_cast<size_t>(i) % comps.size()]->invoke("Nothing", 1e6f);
    for (auto _ : state) w.rt().frame();
}
BENCHMARK(BM_FrameWithPendingCallsNoneDue)->Arg(100)->Arg(100000);

void BM_FrameWithPendingTasksNoneDue(benchmark::State& state) {
    World w;
    auto comps = w.spawn(100);
    for (int64_t i = 0; i < state.range(0); ++i) {
        Idle* c = comps[static_cast<size_t>(i) % comps.size()];
        // Each call to sleep_long makes a separate coroutine, so one component can have many
        // asleep at once.
        engine::start_task(*c, c->sleep_long());
    }
    for (auto _ : state) w.rt().frame();
}
BENCHMARK(BM_FrameWithPendingTasksNoneDue)->Arg(100)->Arg(100000);

}  // namespace
