/*
 * Plays scenario files without a page and writes their traces, or plays two and compares them. It
 * also holds the helpers that the other commands share for finding content, checking scene and
 * mission, opening traces, and setting up the data folder and promotion server. A run passes
 * through read_scenario, which loads and checks, then run_one, which builds the promotion server,
 * data folder and session in that order. Bad input ends in exit code 2 before anything is played,
 * and a failed save in 1.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/commands.h"
#include "app/promo_server.h"
#include "autopilot/Autopilot.h"
#include "autopilot/Moments.h"
#include "runtime/live/fork.h"
#include "runtime/live/run_compare.h"
#include "runtime/content/missions.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/prefs_store.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace brawl {

// The option wins over the environment variable, which wins over the folder built into the
// program. A variable set to an empty string still counts as given.
std::string assets_dir(const CommonOptions& common) {
    if (!common.assets.empty()) return common.assets;
    if (const char* env = std::getenv("BRAWL_ASSETS")) return env;
    return BRAWL_CONTENT_DIR;
}

// Lets ContentError through, for callers such as read_scenario that report it together with errors
// of their own.
std::shared_ptr<engine::Content> read_content(const std::string& assets) {
    return engine::Content::load(assets, engine::CheckStamps::default_folder());
}

// For callers without a handler: a ContentError becomes a line on stderr and a null result, which
// they must check.
std::shared_ptr<engine::Content> load_content(const std::string& assets) {
    try {
        return read_content(assets);
    } catch (const engine::ContentError& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return nullptr;
    }
}

bool has_scene_option(const engine::Content& content, const std::string& scene, const std::string& assets) {
    if (content.index_of(scene) >= 0) return true;
    std::cerr << "brawl: --scene: no scene '" << scene << "' in the build list (" << assets << "/build.json)\n";
    return false;
}

// An empty path is a success that leaves the file closed, so callers look at the path or at
// is_open() before relying on the stream.
bool open_trace(std::ofstream& file, const std::string& path) {
    if (path.empty()) return true;
    file.open(path, std::ios::binary | std::ios::trunc);
    if (file) return true;
    std::cerr << "brawl: cannot write the trace to " << path << "\n";
    return false;
}

// Without a scene, the scenario and plan stay untouched and the mission is not looked at. With
// one, both are changed before the checks, so after false the caller must not go on to use them.
bool plan_scene(const engine::Content& content, const std::string& scene, std::optional<int> mission, const std::string& assets,
                engine::Scenario& scenario, autopilot::Plan& plan) {
    if (scene.empty()) return true;
    scenario.scene = scene;
    scenario.mission = mission.value_or(4);
    plan.whole_game = false;
    plan.mission = *scenario.mission;
    // The mission is passed as the user gave it, not the default filled in above, so a default
    // brings no refusal or warning about an option nobody typed.
    return has_scene_option(content, scene, assets) && has_mission_option(content, scene, mission);
}

// A refusal gives false; a warning is printed but still gives true. Both texts are empty when no
// mission was given, so the dereferences are reached with a value present.
bool has_mission_option(const engine::Content& content, const std::string& scene, std::optional<int> mission) {
    const MissionCheck check = check_mission(content, content.index_of(scene), mission);
    if (!check.refused.empty()) std::cerr << "brawl: --mission " << *mission << ": " << check.refused << "\n";
    else if (!check.warning.empty()) std::cerr << "brawl: warning: --mission " << *mission << ": " << check.warning << "\n";
    return check.refused.empty();
}

// Fills the refusal or the warning, or neither when there is nothing to judge: no mission, an
// unknown scene, or no mission data for the level. With a count of 8, mission 8 is refused with
// the range 0-7, while a mission in range that the level does not play earns a warning.
MissionCheck check_mission(const engine::Content& content, int scene, std::optional<int> mission) {
    if (!mission || scene < 0) return {};
    const int count = engine::Registry::get().mission_count;
    if (*mission < 0 || *mission >= count) return {"the game's missions are 0-" + std::to_string(count - 1), {}};
    const auto missions = engine::level_missions(content, scene);
    if (!missions || missions->plays(*mission)) return {};
    return {{}, missions->explain(content.build()[static_cast<size_t>(scene)]) + ", so it has nothing to win there"};
}

// A requested folder is kept afterwards; an empty request picks a random name under the system's
// temporary folder and marks it for removal. The constructor settles the path but does not create
// the folder.
DataDir::DataDir(const std::string& requested) {
    if (!requested.empty()) {
        path_ = requested;
        return;
    }
    std::random_device rd;
    path_ = (fs::temp_directory_path() / ("brawl-" + std::to_string(rd()) + std::to_string(rd()))).string();
    temporary_ = true;
}

DataDir::~DataDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (temporary_) fs::remove_all(path_, ec);
}

// Call this before building the session from the scenario, since it adds the redirection from port
// 80 of the host to the port the server was given. The caller must hold the result for as long as
// the session runs: releasing it stops the server. Null means the scenario did not ask for it or
// no host is set.
std::shared_ptr<PromoServer> serve_promotion(const std::string& assets, const std::string& host, engine::Scenario& scenario) {
    if (!scenario.promo_server || host.empty()) return nullptr;
    auto server = std::make_shared<PromoServer>(assets + "/promo");
    scenario.device.connect_to.push_back(host + ":80:127.0.0.1:" + std::to_string(server->port()));
    return server;
}

// The scenario-file counterpart of the option checks: refusals are thrown with the file and the
// JSON place, while a warning goes to stderr and the run continues.
void check_scene(const engine::Scenario& scenario, const engine::Content& content) {
    const int scene = engine::Session::scene_index(content, scenario.scene);
    if (scene < 0) throw engine::ContentError(scenario.file, "/scene", "no scene " + scenario.scene.dump() + " in the build list");
    const MissionCheck check = check_mission(content, scene, scenario.mission);
    const std::string mission = scenario.mission ? "mission " + std::to_string(*scenario.mission) + ": " : "";
    if (!check.refused.empty()) throw engine::ContentError(scenario.file, "/mission", mission + check.refused);
    if (!check.warning.empty()) std::cerr << "brawl: warning: " << scenario.file << ": /mission: " << mission << check.warning << "\n";
}

namespace {

// A scenario file read and checked with the command's options; false after saying why on stderr.
bool read_scenario(const CommonOptions& common, const RunOptions& options, const std::string& path,
                   std::shared_ptr<engine::Content>& content, engine::Scenario& scenario) {
    try {
        scenario = engine::Scenario::load(path);
        if (options.seed) scenario.seed = *options.seed;
        if (options.fps) scenario.fps = *options.fps;
        // Checked after the overrides, so the scenario is judged with the seed and frame rate it
        // will run with.
        scenario.check_length(options.max_frames);
        scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
        // The first call loads the content; a second call with the same pointer, as for `--vs`,
        // reuses it.
        if (!content) content = read_content(assets_dir(common));
        check_scene(scenario, *content);
        return true;
    } catch (const engine::ContentError& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return false;
    }
}

// One run with its trace written to `out` (and kept when `keep`); false when a save failed.
bool run_one(const CommonOptions& common, const std::shared_ptr<engine::Content>& content, engine::Scenario scenario,
             std::ostream* out, std::vector<std::string>* kept = nullptr) {
    // Declared before the folder and the session, so it is destroyed after both. The scenario is
    // this function's own copy, so the redirection does not reach the caller's.
    const auto promo = serve_promotion(assets_dir(common), content->setting("PromoHost"), scenario);
    DataDir data(common.data_dir);
    engine::Session session(content, scenario, data.path(), out, kept != nullptr);
    session.start();
    session.run();
    session.finish();
    if (out) out->flush();
    if (kept) *kept = session.trace().lines();
    return !session.runtime().prefs().save_failed();  // said on stderr when it happened
}

// `--vs`: both runs, one after the other, compared; their traces to PREFIX.a and PREFIX.b.
int run_vs(const CommonOptions& common, const RunOptions& options) {
    std::shared_ptr<engine::Content> content;
    engine::Scenario a, b;
    if (!read_scenario(common, options, options.scenario, content, a) || !read_scenario(common, options, options.vs, content, b))
        return 2;
    // Opened before either run, so an unwritable path is found before time is spent playing.
    std::ofstream trace_a, trace_b;
    if (!options.trace.empty() && (!open_trace(trace_a, options.trace + ".a") || !open_trace(trace_b, options.trace + ".b")))
        return 2;
    std::vector<std::string> lines_a, lines_b;
    // The single & evaluates both sides: the second run must happen even if the first failed to
    // save, because the comparison needs the lines of both.
    const bool saved = run_one(common, content, a, options.trace.empty() ? nullptr : &trace_a, &lines_a) &
                       run_one(common, content, b, options.trace.empty() ? nullptr : &trace_b, &lines_b);
    const auto diverge = engine::live::first_difference(engine::live::frame_digests(lines_a), engine::live::frame_digests(lines_b));
    std::cout << "A: " << options.scenario << "\nB: " << options.vs << "\n"
              << engine::live::compare_runs(engine::live::summarize_run(lines_a, autopilot::timeline_markers()),
                                            engine::live::summarize_run(lines_b, autopilot::timeline_markers()), diverge, a.fps);
    // The exit code tells whether the saves worked; runs that differ still give 0.
    return saved ? 0 : 1;
}

}  // namespace

int run(const CommonOptions& common, const RunOptions& options) {
    if (!options.vs.empty()) return run_vs(common, options);
    std::shared_ptr<engine::Content> content;
    engine::Scenario scenario;
    if (!read_scenario(common, options, options.scenario, content, scenario)) return 2;
    std::ofstream file;
    if (!open_trace(file, options.trace)) return 2;
    // Without a trace path the trace itself goes to stdout, unlike `--vs`, which prints its report
    // there.
    return run_one(common, content, scenario, options.trace.empty() ? &std::cout : &file) ? 0 : 1;
}

}  // namespace brawl
