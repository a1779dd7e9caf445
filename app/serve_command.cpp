// `brawl serve`: the game in real time, its screen, speaker and controller a page in a browser.
#include <openssl/rand.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/commands.h"
#include "app/web_server.h"
#include "autopilot/Autopilot.h"
#include "runtime/live/images.h"
#include "runtime/live/pace.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/prefs_store.h"
#include "runtime/session.h"

namespace fs = std::filesystem;

namespace brawl {
namespace {

volatile std::sig_atomic_t stop_requested = 0;
extern "C" void on_stop_signal(int) { stop_requested = 1; }

// 128 random bits from OpenSSL, as 32 hex digits.
std::string new_token() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the token (OpenSSL)");
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

// The user's saved progress lives here unless told otherwise: $XDG_DATA_HOME/brawl, else
// ~/.local/share/brawl.
std::string user_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "brawl").string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw std::runtime_error("no HOME for the data folder: give --data-dir or --fresh");
    return (fs::path(home) / ".local/share/brawl").string();
}

bool is_loopback(const std::string& host) { return host.rfind("127.", 0) == 0 || host == "::1"; }

std::string url_host(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

nlohmann::json saved_progress(engine::Runtime& rt) {
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [key, value] : rt.prefs().all()) {
        if (auto* i = std::get_if<int>(&value)) prefs[key] = *i;
        else prefs[key] = std::get<std::string>(value);
    }
    return prefs;
}

}  // namespace

int serve(const CommonOptions& common, const ServeOptions& options) {
    const std::shared_ptr<engine::Content> content = load_content(assets_dir(common));
    if (!content) return 2;
    engine::Scenario scenario;
    scenario.seed = options.seed;
    scenario.promo_server = true;  // the promotion endpoints are served offline, as `play` does
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    autopilot::Plan plan;
    if (!options.scene.empty()) {
        scenario.scene = options.scene;
        scenario.mission = options.mission.value_or(4);
        plan.whole_game = false;
        plan.mission = scenario.mission;
        if (!has_scene_option(*content, options.scene, assets_dir(common)) ||
            !has_mission_option(*content, options.scene, options.mission))
            return 2;
    }
    std::string data_path = options.fresh ? std::string() : common.data_dir.empty() ? user_data_dir() : common.data_dir;
    if (!data_path.empty()) fs::create_directories(data_path);
    DataDir data(data_path);

    const auto promo = serve_promotion(assets_dir(common), content->setting("PromoHost"), scenario);
    engine::Session session(content, scenario, data.path(), nullptr);
    engine::Runtime& rt = session.runtime();
    engine::live::RecordingStart start{scenario.scene, scenario.mission, scenario.seed, scenario.fps, saved_progress(rt), true};
    engine::live::LiveInput input;
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot) pilot.emplace(rt, plan);
    if (pilot) rt.set_input(&*pilot);
    else rt.set_input(&input);
    session.start();

    std::unique_ptr<engine::live::Hub> hub;
    using Clock = std::chrono::steady_clock;
    const auto clock_now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    engine::live::Pace pace(scenario.fps, clock_now());
    WebServerEvents events;
    events.opened = [&](int c) { hub->opened(c); };
    events.received = [&](int c, std::string_view text) { hub->received(c, text, clock_now()); };
    events.closed = [&](int c) { hub->closed(c); };
    events.image = [](std::string_view id_and_slot) { return engine::live::image_png(id_and_slot); };
    const std::string token = new_token();
    WebServer server({options.host, options.port, token, BRAWL_WEB_DIR}, events);
    hub = std::make_unique<engine::live::Hub>(rt, server, input, pilot ? &pace : nullptr);

    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    if (!is_loopback(options.host))
        std::cerr << "brawl: warning: the game is reachable from the network on " << options.host
                  << "; anyone with the address and its token can play\n";
    std::cout << "Open http://" << url_host(options.host) << ":"
              << server.port() << "/?t=" << token << std::endl;

    // Frames are due at the game's rate times the pace's speed on the steady clock; between them
    // the network is served. Once the autopilot is done the game runs on, idle, until stopped.
    while (!stop_requested && !rt.quit_requested()) {
        server.poll_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(pace.next_look(clock_now())))));
        if (stop_requested) break;
        if (pace.take_frame(clock_now())) rt.frame();
        if (pace.update_due(clock_now()) && !hub->after_frame()) pace.unshown();
    }

    hub->bye();
    session.finish();
    server.shut_down(std::chrono::milliseconds(500));
    hub.reset();
    if (!options.record.empty()) {
        bool written = false;
        if (pilot) {
            written = write_autopilot_recording(options.record, *pilot, scenario, options.scene, rt.real_time());
        } else {
            std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
            out << engine::live::recording(start, input, rt.frame_count()).dump(1) << "\n";
            written = static_cast<bool>(out);
        }
        if (!written) {
            std::cerr << "brawl: cannot write the recording to " << options.record << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace brawl
