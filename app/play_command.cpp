// `brawl play`: the autopilot plays the default game and the story is told on stdout.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>

#include "app/commands.h"
#include "autopilot/Autopilot.h"
#include "autopilot/Story.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/prefs_store.h"
#include "runtime/session.h"

namespace brawl {
namespace {

// A progress line on stderr for a person at a terminal.
class Progress {
public:
    // With stderr sent to a file or a pipe the object stays silent, so no control sequences end up
    // in a log.
    explicit Progress(bool on) : on_(on && isatty(STDERR_FILENO)) {}
    ~Progress() {
        if (on_) std::cerr << "\r\033[K" << std::flush;
    }
    void show(double sim_seconds, size_t missions) {
        // One update per 600 frames, which at 60 fps is every ten simulated seconds; it keeps
        // terminal output from slowing the loop.
        if (!on_ || ++calls_ % 600 != 0) return;
        std::cerr << "\r\033[K  playing... " << static_cast<int>(sim_seconds) << " s simulated, " << missions
                  << " missions done" << std::flush;
    }

private:
    bool on_;
    long calls_ = 0;
};

}  // namespace

bool write_autopilot_recording(const std::string& path, const nlohmann::json& steps, const engine::Scenario& scenario,
                               const std::string& scene, double until) {
    nlohmann::json rec = {{"seed", scenario.seed}, {"fps", scenario.fps}, {"until", until}, {"promo_server", true}, {"steps", steps}};
    // With a scene, the scenario's mission must be set, because it is read without a test. play
    // ensures this by calling plan_scene first.
    if (!scene.empty()) {
        rec["scene"] = scene;
        rec["mission"] = *scenario.mission;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << rec.dump(1) << "\n";
    // A failed open leaves the stream in its failed state and the write does nothing, so this one
    // test covers it too.
    return static_cast<bool>(out);
}

// Everything that can be refused comes first and returns 2: the content, the scene and mission,
// and the trace file. The exit code does not tell whether missions were won; it is 1 when the
// recording or the saved preferences could not be written.
int play(const CommonOptions& common, const PlayOptions& options) {
    const std::shared_ptr<engine::Content> content = load_content(assets_dir(common));
    if (!content) return 2;
    engine::Scenario scenario;
    scenario.seed = options.seed;
    scenario.fps = options.fps;
    scenario.promo_server = true;  // the promotion endpoints are served offline, from the content
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    autopilot::Plan plan;
    if (!plan_scene(*content, options.scene, options.mission, assets_dir(common), scenario, plan)) return 2;
    std::ofstream trace_file;
    if (!open_trace(trace_file, options.trace)) return 2;
    // Has to come before the session is made, as it changes the scenario the session is built
    // from. The pointer is held to the end so that the server outlives the run.
    const auto promo = serve_promotion(assets_dir(common), content->setting("PromoHost"), scenario);
    // Declared before the session, so it is destroyed after it, and a temporary folder is not
    // removed while the session still exists.
    DataDir data(common.data_dir);
    engine::Session session(content, scenario, data.path(), options.trace.empty() ? nullptr : &trace_file);
    autopilot::Story story(std::cout);
    // Set before start, so that the story also hears the lines of the start-up.
    session.trace().set_listener(autopilot::Story::reads(), [&](const engine::Trace::Fields& line) { story.on_line(line); });
    autopilot::Autopilot pilot(session.runtime(), plan);
    session.runtime().set_input(&pilot);
    std::cout << "brawl: the autopilot plays " << (plan.whole_game ? "the whole game" : options.scene) << " (seed "
              << options.seed << ")\n";
    const auto wall_start = std::chrono::steady_clock::now();
    session.start();
    Progress progress(options.progress);
    // A stop for a run that never finishes, counted on the runtime's clock and not the wall's:
    // four hours (14400 s) for the whole game, half an hour for one mission.
    const double limit = plan.whole_game ? 4 * 3600.0 : 1800.0;
    engine::Runtime& rt = session.runtime();
    while (!pilot.done() && !rt.quit_requested() && rt.real_time() < limit) {
        rt.frame();
        progress.show(rt.real_time(), pilot.results().size());
    }
    // The session is finished before the summary is told and the recording is written; that
    // recording then ends at the time the runtime has reached.
    session.finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    story.summary(pilot.results(), rt.real_time(), wall);
    if (!options.record.empty() && !write_autopilot_recording(options.record, pilot.recorded_steps(), scenario, options.scene, rt.real_time())) {
        std::cerr << "brawl: cannot write the recording to " << options.record << "\n";
        return 1;
    }
    return rt.prefs().save_failed() ? 1 : 0;  // said on stderr when it happened
}

}  // namespace brawl
