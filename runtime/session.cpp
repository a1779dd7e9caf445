/*
 * Drives one run of the game from a scenario. The constructor builds the runtime and plugs in the
 * scripted input, start applies saved values and loads the first scene, run steps frames, and
 * finish shuts down and traces the final prefs. They are meant to be called in that order.
 */
#include "runtime/session.h"

#include "engine/prefs.h"
#include "runtime/prefs_store.h"

namespace engine {

Session::Session(std::shared_ptr<const Content> content, const Scenario& scenario, std::string data_dir,
                 std::ostream* trace_out, bool keep_lines)
    : content_(std::move(content)), scenario_(scenario), trace_(trace_out) {
    trace_.keep_lines(keep_lines);
    Registry::get().reset_statics();
    RuntimeOptions options;
    options.data_dir = std::move(data_dir);
    options.seed = scenario_.seed;
    options.fps = scenario_.fps;
    options.device = scenario_.device;
    options.settings = scenario_.settings;
    options.nav_cache_dir = scenario_.nav_cache_dir;
    options.network_waits = scenario_.network_waits;
    runtime_ = std::make_unique<Runtime>(options, content_, &trace_);
    input_ = std::make_unique<ScenarioInput>(scenario_);
    runtime_->set_input(input_.get());
}

// The runtime holds a raw pointer to input_, which is declared later and would otherwise be
// destroyed first.
Session::~Session() {
    runtime_.reset();
}

int Session::scene_index(const Content& content, const nlohmann::json& scene) {
    if (scene.is_number_integer()) {
        const int i = scene.get<int>();
        return i >= 0 && i < static_cast<int>(content.build().size()) ? i : -1;
    }
    return scene.is_string() ? content.index_of(scene.get<std::string>()) : -1;
}

void Session::start() {
    // Prefs and mission are set before the first scene loads, so its handlers can read them.
    for (auto& [key, value] : scenario_.prefs) {
        if (auto* i = std::get_if<int>(&value)) prefs::set_int(key, *i);
        else prefs::set_string(key, std::get<std::string>(value));
    }
    if (scenario_.mission && Registry::get().set_mission) Registry::get().set_mission(*scenario_.mission);
    runtime_->start(scene_index(*content_, scenario_.scene));
}

void Session::run() {
    // An `until` of 2.5 seconds at 60 fps gives 150 frames.
    const int64_t frames = static_cast<int64_t>(std::llround(scenario_.until * scenario_.fps));
    while (runtime_->frame_count() < frames && !runtime_->quit_requested()) runtime_->frame();
}

void Session::finish() {
    if (finished_) return;
    finished_ = true;
    // Shutdown comes first, so prefs written during it appear in the end line.
    runtime_->shutdown();
    Trace::Fields all = Trace::Fields::object();
    for (auto& [key, value] : runtime_->prefs().all()) {
        if (auto* i = std::get_if<int>(&value)) all[key] = *i;
        else all[key] = std::get<std::string>(value);
    }
    trace_.emit("end", {{"prefs", all}});
}

}  // namespace engine
