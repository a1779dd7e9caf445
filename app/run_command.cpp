#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/commands.h"
#include "app/promo_server.h"
#include "autopilot/Autopilot.h"
#include "runtime/content/missions.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/prefs_store.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace brawl {

std::string assets_dir(const CommonOptions& common) {
    if (!common.assets.empty()) return common.assets;
    if (const char* env = std::getenv("BRAWL_ASSETS")) return env;
    return BRAWL_CONTENT_DIR;
}

std::shared_ptr<engine::Content> load_content(const std::string& assets) {
    try {
        return engine::Content::load(assets);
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

bool open_trace(std::ofstream& file, const std::string& path) {
    if (path.empty()) return true;
    file.open(path, std::ios::binary | std::ios::trunc);
    if (file) return true;
    std::cerr << "brawl: cannot write the trace to " << path << "\n";
    return false;
}

bool plan_scene(const engine::Content& content, const std::string& scene, std::optional<int> mission, const std::string& assets,
                engine::Scenario& scenario, autopilot::Plan& plan) {
    if (scene.empty()) return true;
    scenario.scene = scene;
    scenario.mission = mission.value_or(4);
    plan.whole_game = false;
    plan.mission = *scenario.mission;
    return has_scene_option(content, scene, assets) && has_mission_option(content, scene, mission);
}

bool has_mission_option(const engine::Content& content, const std::string& scene, std::optional<int> mission) {
    const MissionCheck check = check_mission(content, content.index_of(scene), mission);
    if (!check.refused.empty()) std::cerr << "brawl: --mission " << *mission << ": " << check.refused << "\n";
    else if (!check.warning.empty()) std::cerr << "brawl: warning: --mission " << *mission << ": " << check.warning << "\n";
    return check.refused.empty();
}

MissionCheck check_mission(const engine::Content& content, int scene, std::optional<int> mission) {
    if (!mission || scene < 0) return {};
    const int count = engine::Registry::get().mission_count;
    if (*mission < 0 || *mission >= count) return {"the game's missions are 0-" + std::to_string(count - 1), {}};
    const auto missions = engine::level_missions(content, scene);
    if (!missions || missions->plays(*mission)) return {};
    return {{}, missions->explain(content.build()[static_cast<size_t>(scene)]) + ", so it has nothing to win there"};
}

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
    if (temporary_) fs::remove_all(path_, ec);
}

std::shared_ptr<PromoServer> serve_promotion(const std::string& assets, const std::string& host, engine::Scenario& scenario) {
    if (!scenario.promo_server || host.empty()) return nullptr;
    auto server = std::make_shared<PromoServer>(assets + "/promo");
    scenario.device.connect_to.push_back(host + ":80:127.0.0.1:" + std::to_string(server->port()));
    return server;
}

void check_scene(const engine::Scenario& scenario, const engine::Content& content) {
    const int scene = engine::Session::scene_index(content, scenario.scene);
    if (scene < 0) throw engine::ContentError(scenario.file, "/scene", "no scene " + scenario.scene.dump() + " in the build list");
    const MissionCheck check = check_mission(content, scene, scenario.mission);
    const std::string mission = scenario.mission ? "mission " + std::to_string(*scenario.mission) + ": " : "";
    if (!check.refused.empty()) throw engine::ContentError(scenario.file, "/mission", mission + check.refused);
    if (!check.warning.empty()) std::cerr << "brawl: warning: " << scenario.file << ": /mission: " << mission << check.warning << "\n";
}

int run(const CommonOptions& common, const RunOptions& options) {
    std::shared_ptr<engine::Content> content;
    engine::Scenario scenario;
    try {
        scenario = engine::Scenario::load(options.scenario);
        if (options.seed) scenario.seed = *options.seed;
        if (options.fps) scenario.fps = *options.fps;
        scenario.check_length(options.max_frames);
        scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
        content = engine::Content::load(assets_dir(common));
        check_scene(scenario, *content);
    } catch (const engine::ContentError& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return 2;
    }
    std::ofstream file;
    if (!open_trace(file, options.trace)) return 2;
    std::ostream* out = options.trace.empty() ? &std::cout : &file;
    const auto promo = serve_promotion(assets_dir(common), content->setting("PromoHost"), scenario);
    DataDir data(common.data_dir);
    engine::Session session(content, scenario, data.path(), out);
    session.start();
    session.run();
    session.finish();
    out->flush();
    return session.runtime().prefs().save_failed() ? 1 : 0;  // said on stderr when it happened
}

}  // namespace brawl
