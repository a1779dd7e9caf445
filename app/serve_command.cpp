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

using Clock = std::chrono::steady_clock;
double clock_now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// One `brawl serve`: what the setup made, shared by the loop of each mode.
struct Serving {
    const ServeOptions& options;
    std::shared_ptr<engine::Content> content;
    engine::Scenario scenario;
    nlohmann::json file;  // of --replay, as read
    autopilot::Plan plan;
    std::ofstream trace_file;
    std::optional<DataDir> data;
    std::shared_ptr<PromoServer> promo;
    std::optional<engine::Session> session;
    std::optional<engine::live::Replay> replay;
    std::optional<engine::live::RunLog> run_log;  // the replayed run's log and markers
    engine::live::RecordingStart start;
    engine::live::LiveInput input;
    std::optional<autopilot::Autopilot> pilot;
    std::optional<engine::live::Pace> pace;
    WebServerEvents events;
    std::string token = new_token();
    std::optional<WebServer> server;
    std::unique_ptr<engine::live::Hub> hub;
    // From a take-over on, the page's inputs play: the autopilot's and the file's steps so far
    // stay in the recording.
    bool taken_over = false;
    bool save_notice = false;  // shown once a save failed

    explicit Serving(const ServeOptions& o) : options(o) {}
    engine::Runtime& rt() { return replay ? replay->runtime() : session->runtime(); }

    // Until the next frame or look is due the network is served; false once told to stop.
    bool wait() {
        server->poll_until(Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pace->next_look(clock_now())))));
        return !stop_requested;
    }
    void after_game_frame() {
        if (!save_notice && rt().prefs().save_failed()) {
            save_notice = true;
            hub->notice("progress could not be saved");
        }
    }
    void show() {
        if (pace->update_due(clock_now()) && !hub->after_frame()) pace->unshown();
    }
};

// The game, the first page's folder and the server, set up for the mode asked; 0 when ready, else
// the exit code.
int set_up(Serving& s, const CommonOptions& common) {
    const ServeOptions& options = s.options;
    s.content = load_content(assets_dir(common));
    if (!s.content) return 2;
    const bool replaying = !options.replay.empty();
    if (replaying) {
        auto loaded = replay_file(options.replay, *s.content, options.max_frames);
        if (!loaded) return 2;
        std::tie(s.scenario, s.file) = std::move(*loaded);
    } else {
        s.scenario.seed = options.seed;
        s.scenario.promo_server = true;  // the promotion endpoints are served offline, as `play` does
    }
    s.scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    if (!plan_scene(*s.content, options.scene, options.mission, assets_dir(common), s.scenario, s.plan)) return 2;
    if (!open_trace(s.trace_file, options.trace)) return 2;
    // A replay runs in temporary folders of its own, as `brawl run` does; a served game keeps the
    // player's saved progress.
    std::string data_path = options.fresh || replaying ? std::string() : common.data_dir.empty() ? user_data_dir() : common.data_dir;
    if (!data_path.empty()) fs::create_directories(data_path);
    s.data.emplace(data_path);

    s.promo = serve_promotion(assets_dir(common), s.content->setting("PromoHost"), s.scenario);
    if (replaying) {
        s.replay.emplace(s.content, s.scenario, s.file, s.data->path());
        s.replay->mark_forks_with(autopilot::timeline_markers, autopilot::Moments::reads());
        const std::vector<std::string> lines = s.replay->take_trace_lines();
        for (const std::string& line : lines) s.trace_file << line << '\n';
        s.run_log.emplace(lines, autopilot::timeline_markers());
        if (s.trace_file.is_open() && !s.trace_file.flush()) {
            std::cerr << "brawl: cannot write the trace to " << options.trace << "\n";
            return 1;
        }
    } else {
        engine::Scenario live = s.scenario;
        live.network_waits = false;  // paced by the wall clock: a frame that waited would be late
        s.session.emplace(s.content, live, s.data->path(), nullptr);
    }
    s.start = {s.scenario.scene, s.scenario.mission, s.scenario.seed, s.scenario.fps, saved_progress(s.rt()), true};
    if (options.autopilot) s.pilot.emplace(s.rt(), s.plan);
    // The pages' edits reach the game before the autopilot's inputs, at each input stage.
    s.input.set_player(s.pilot ? &*s.pilot : nullptr);
    if (!s.replay) s.rt().set_input(&s.input);
    if (s.session) s.session->start();

    s.pace.emplace(s.scenario.fps, clock_now());
    if (s.replay) s.pace->set_speed(0, clock_now());  // a replay opens paused at frame 0
    s.events.opened = [&s](int c) { s.hub->opened(c); };
    s.events.received = [&s](int c, std::string_view text) { s.hub->received(c, text, clock_now()); };
    s.events.closed = [&s](int c) { s.hub->closed(c); };
    s.events.image = [](std::string_view id_and_slot) { return engine::live::image_png(id_and_slot); };
    s.server.emplace(WebServerOptions{options.host, options.port, s.token, BRAWL_WEB_DIR}, s.events);
    const bool watched = s.pilot || s.replay;
    s.hub = std::make_unique<engine::live::Hub>(s.rt(), *s.server, s.input, watched ? &*s.pace : nullptr,
                                                s.replay ? &*s.replay : nullptr);
    if (s.run_log) s.hub->show_run_log(&*s.run_log);
    if (watched)
        s.hub->on_take_over([&s] {
            s.taken_over = true;
            if (s.pilot) s.start.steps = s.pilot->recorded_steps();
            s.input.set_player(nullptr);
            s.rt().set_input(&s.input);
        });
    return 0;
}

void announce(const Serving& s) {
    if (!fs::is_directory(fs::path(BRAWL_WEB_DIR) / "vendor"))
        std::cerr << "brawl: warning: " << BRAWL_WEB_DIR << "/vendor is missing, so the page cannot load: run scripts/web-deps.sh\n";
    if (!is_loopback(s.options.host))
        std::cerr << "brawl: warning: the game is reachable from the network on " << s.options.host
                  << "; anyone with the address and its token can play\n";
    std::cout << "Open http://" << url_host(s.options.host) << ":" << s.server->port() << "/?t=" << s.token << std::endl;
}

// Frames are due at the game's rate times the pace's speed on the steady clock; between them the
// network is served. A game the pages play stands still while none plays, as a phone game does in
// the background, and ends when the game quits.
void play_loop(Serving& s) {
    while (!s.rt().quit_requested() && s.wait()) {
        if (!s.hub->has_player()) {
            s.pace->hold(clock_now());
        } else if (s.pace->take_frame(clock_now())) {
            s.rt().frame();
            s.after_game_frame();
        }
        s.show();
    }
}

// The autopilot keeps its pace for whoever watches; once it is done the game runs on, idle, until
// stopped or taken over.
void autopilot_loop(Serving& s) {
    while (!s.rt().quit_requested() && s.wait() && !s.taken_over) {
        if (s.pace->take_frame(clock_now())) {
            s.rt().frame();
            s.after_game_frame();
        }
        s.show();
    }
}

// A replay's frames stop at its last one, where the run pauses; a game it ends there does not end
// the serving, which goes on until stopped or taken over.
void replay_loop(Serving& s) {
    while (s.wait() && !s.taken_over) {
        if (s.replay->settle()) {
            s.hub->follow(s.rt());
            s.pace->unshown();
        }
        if (s.pace->take_frame(clock_now())) {
            s.replay->forward();
            s.after_game_frame();
        }
        if (s.replay->at_end() && s.pace->speed() > 0) s.hub->set_speed(0, clock_now());
        s.show();
    }
}

// With --record: the autopilot's inputs, the replayed file's steps that ran, or the pages' inputs
// after the start (and after what the autopilot or the file played before a take-over).
int write_recording(Serving& s) {
    const std::string& path = s.options.record;
    bool written = false;
    if (s.pilot && !s.taken_over) {
        const auto steps = engine::live::merged_steps(s.input.steps(s.rt().frame_count(), s.scenario.fps), s.pilot->recorded_steps());
        written = write_autopilot_recording(path, steps, s.scenario, s.options.scene, s.rt().real_time());
    } else {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const auto rec = s.replay ? s.replay->recording(s.input, s.rt().frame_count())
                                  : engine::live::recording(s.start, s.input, s.rt().frame_count());
        out << rec.dump(1) << "\n";
        written = static_cast<bool>(out);
    }
    if (written) return 0;
    std::cerr << "brawl: cannot write the recording to " << path << "\n";
    return 1;
}

}  // namespace

int serve(const CommonOptions& common, const ServeOptions& options) {
    Serving s(options);
    if (const int code = set_up(s, common)) return code;
    std::signal(SIGINT, on_stop_signal);
    std::signal(SIGTERM, on_stop_signal);
    announce(s);
    if (s.replay) replay_loop(s);
    else if (s.pilot) autopilot_loop(s);
    if (!stop_requested && ((!s.pilot && !s.replay) || s.taken_over)) play_loop(s);

    s.hub->bye();
    if (s.session) s.session->finish();
    else s.replay->session().finish();
    s.server->shut_down(std::chrono::milliseconds(500));
    s.hub.reset();
    return s.options.record.empty() ? 0 : write_recording(s);
}

}  // namespace brawl
