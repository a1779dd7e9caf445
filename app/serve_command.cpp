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
#include "autopilot/Moments.h"
#include "runtime/content/reading.h"
#include "runtime/live/images.h"
#include "runtime/live/pace.h"
#include "runtime/live/replay.h"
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

// The file of `--replay`, loaded and checked as `brawl run` checks it; with its JSON as read,
// for the recording of a take-over.
std::optional<std::pair<engine::Scenario, nlohmann::json>> replay_file(const std::string& path, const engine::Content& content,
                                                                       int64_t max_frames) {
    try {
        const std::string text = engine::Scenario::read_file(path);
        engine::Scenario scenario = engine::Scenario::parse_text(text, path);
        scenario.check_length(max_frames);
        check_scene(scenario, content);
        return std::pair{std::move(scenario), engine::reading::parse_json_text(text)};
    } catch (const engine::ContentError& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace

int serve(const CommonOptions& common, const ServeOptions& options) {
    const std::shared_ptr<engine::Content> content = load_content(assets_dir(common));
    if (!content) return 2;
    engine::Scenario scenario;
    nlohmann::json file;
    if (!options.replay.empty()) {
        auto loaded = replay_file(options.replay, *content, options.max_frames);
        if (!loaded) return 2;
        std::tie(scenario, file) = std::move(*loaded);
    } else {
        scenario.seed = options.seed;
        scenario.promo_server = true;  // the promotion endpoints are served offline, as `play` does
    }
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    autopilot::Plan plan;
    if (!plan_scene(*content, options.scene, options.mission, assets_dir(common), scenario, plan)) return 2;
    std::ofstream trace_file;
    if (!open_trace(trace_file, options.trace)) return 2;
    // A replay runs in temporary folders of its own, as `brawl run` does; a served game keeps the
    // player's saved progress.
    const bool replaying = !options.replay.empty();
    std::string data_path = options.fresh || replaying ? std::string() : common.data_dir.empty() ? user_data_dir() : common.data_dir;
    if (!data_path.empty()) fs::create_directories(data_path);
    DataDir data(data_path);

    const auto promo = serve_promotion(assets_dir(common), content->setting("PromoHost"), scenario);
    std::optional<engine::Session> session;
    std::optional<engine::live::Replay> replay;
    std::optional<engine::live::RunLog> run_log;  // the replayed run's log and markers
    if (replaying) {
        replay.emplace(content, scenario, file, data.path());
        const std::vector<std::string> lines = replay->take_trace_lines();
        for (const std::string& line : lines) trace_file << line << '\n';
        run_log.emplace(lines, autopilot::timeline_markers());
        if (trace_file.is_open() && !trace_file.flush()) {
            std::cerr << "brawl: cannot write the trace to " << options.trace << "\n";
            return 1;
        }
    } else {
        engine::Scenario live = scenario;
        live.network_waits = false;  // paced by the wall clock: a frame that waited would be late
        session.emplace(content, live, data.path(), nullptr);
    }
    const auto rt = [&]() -> engine::Runtime& { return replay ? replay->runtime() : session->runtime(); };
    engine::live::RecordingStart start{scenario.scene, scenario.mission, scenario.seed, scenario.fps, saved_progress(rt()), true};
    engine::live::LiveInput input;
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot) pilot.emplace(rt(), plan);
    if (pilot) rt().set_input(&*pilot);
    else if (!replay) rt().set_input(&input);
    if (session) session->start();

    std::unique_ptr<engine::live::Hub> hub;
    using Clock = std::chrono::steady_clock;
    const auto clock_now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    engine::live::Pace pace(scenario.fps, clock_now());
    if (replay) pace.set_speed(0, clock_now());  // a replay opens paused at frame 0
    WebServerEvents events;
    events.opened = [&](int c) { hub->opened(c); };
    events.received = [&](int c, std::string_view text) { hub->received(c, text, clock_now()); };
    events.closed = [&](int c) { hub->closed(c); };
    events.image = [](std::string_view id_and_slot) { return engine::live::image_png(id_and_slot); };
    const std::string token = new_token();
    WebServer server({options.host, options.port, token, BRAWL_WEB_DIR}, events);
    hub = std::make_unique<engine::live::Hub>(rt(), server, input, pilot || replay ? &pace : nullptr, replay ? &*replay : nullptr);
    if (run_log) hub->show_run_log(&*run_log);
    // From a take-over on, the page's inputs play: the autopilot's and the file's steps so far
    // stay in the recording.
    bool taken_over = false;
    bool save_notice = false;  // shown once a save failed
    if (pilot || replay)
        hub->on_take_over([&] {
            taken_over = true;
            if (pilot) start.steps = pilot->recorded_steps();
            rt().set_input(&input);
        });

    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    if (!fs::is_directory(fs::path(BRAWL_WEB_DIR) / "vendor"))
        std::cerr << "brawl: warning: " << BRAWL_WEB_DIR << "/vendor is missing, so the page cannot load: run scripts/web-deps.sh\n";
    if (!is_loopback(options.host))
        std::cerr << "brawl: warning: the game is reachable from the network on " << options.host
                  << "; anyone with the address and its token can play\n";
    std::cout << "Open http://" << url_host(options.host) << ":"
              << server.port() << "/?t=" << token << std::endl;

    // Frames are due at the game's rate times the pace's speed on the steady clock; between them
    // the network is served. Once the autopilot is done the game runs on, idle, until stopped. A
    // replay's frames stop at its last one, where the run pauses; a game it ends there does not
    // end the serving, which goes on until stopped.
    while (!stop_requested && !(rt().quit_requested() && (!replay || taken_over))) {
        server.poll_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(pace.next_look(clock_now())))));
        if (stop_requested) break;
        const bool timeline = replay && !taken_over;
        if (timeline && replay->settle()) {
            hub->follow(rt());
            pace.unshown();
        }
        // A game the pages play stands still while none plays, as a phone game does in the
        // background; the autopilot and a replay keep their pace for whoever watches.
        const bool watched = (pilot || replay) && !taken_over;
        if (!watched && !hub->has_player()) pace.hold(clock_now());
        else if (pace.take_frame(clock_now())) {
            if (timeline) replay->forward();
            else rt().frame();
            if (!save_notice && rt().prefs().save_failed()) {
                save_notice = true;
                hub->notice("progress could not be saved");
            }
        }
        if (timeline && replay->at_end() && pace.speed() > 0) hub->set_speed(0, clock_now());
        if (pace.update_due(clock_now()) && !hub->after_frame()) pace.unshown();
    }

    hub->bye();
    if (session) session->finish();
    else replay->session().finish();
    server.shut_down(std::chrono::milliseconds(500));
    hub.reset();
    if (!options.record.empty()) {
        bool written = false;
        if (pilot && !taken_over) {
            written = write_autopilot_recording(options.record, *pilot, scenario, options.scene, rt().real_time());
        } else {
            std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
            const auto rec = replay ? replay->recording(input, rt().frame_count()) : engine::live::recording(start, input, rt().frame_count());
            out << rec.dump(1) << "\n";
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
