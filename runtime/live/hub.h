#pragma once
// The pages of one `brawl serve`: their roles, their mirrors and events, the checks of what they
// send, and the messages they get after each frame. Runs on the main thread, between frames; the
// network sits behind Transport.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/live/debug_feed.h"
#include "runtime/live/inspect.h"
#include "runtime/live/live_input.h"
#include "runtime/live/mirror.h"
#include "runtime/live/pace.h"
#include "runtime/live/run_log.h"
#include "runtime/live/replay.h"

namespace engine::live {

// What the hub needs of the network: queue a text frame, tell how many a connection has not yet
// written (0: idle), close one (1008, policy, with the reason) after what is queued. Everything
// read from a connection being closed is answered by that close.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(int connection, std::string text) = 0;
    virtual size_t waiting(int connection) const = 0;
    bool idle(int connection) const { return waiting(connection) == 0; }
    virtual void close(int connection, const std::string& reason) = 0;
};

class Hub : public LiveEvents {
public:
    static constexpr size_t max_events = 64;        // of each kind, per page
    static constexpr int max_messages_per_second = 200;
    static constexpr int max_refusals_in_a_row = 20;
    // Answers (pongs, refusals, log pages) queue on a page's socket up to this many; past it they
    // are dropped, and a page that lets as many more drop in a row reads nothing: it is closed.
    static constexpr size_t max_waiting_answers = 64;

    // With `watched`, the autopilot plays, or with `replay` too, a recorded run is shown: every
    // page watches, inputs are refused, and any page sets the speed of that pace or steps it, and
    // seeks in the replay.
    Hub(Runtime& rt, Transport& transport, LiveInput& input, Pace* watched = nullptr, Replay* replay = nullptr);
    ~Hub() override;

    // The game goes on in `rt` (a replay's seek back made a new one): every page gets a snapshot
    // with the next update.
    void follow(Runtime& rt);
    // What a take-over does to the run (the page's inputs become the frame's input); without it,
    // a take-over is refused. After it the pages play as in a served game: the one that took over
    // controls, the others watch, and the pace runs at 1x.
    void on_take_over(std::function<void()> take_over) { take_over_ = std::move(take_over); }
    // Sets the pace of a watched run and tells every page.
    void set_speed(double x, double now);

    // Whether a page plays the game: one that controls and is not being closed. A served game
    // waits for one, at its first frame and whenever the last leaves.
    bool has_player() const;
    // hello and a snapshot; the first page controls, later ones watch.
    void opened(int connection);
    // `now` in seconds on a steady clock, for the flood limit.
    void received(int connection, std::string_view text, double now);
    void closed(int connection);
    // After each frame: pongs, then a `u` (or a snapshot) to every page whose last write is done;
    // false when a page was still busy and has not seen this frame.
    bool after_frame();
    // `bye` to every page.
    void bye();
    // A `notice` for the person to every page, now and on connect: what the game could not do.
    void notice(const std::string& text);
    // The log and markers of the run being replayed: each page gets its summary on connect and
    // pages of it on request. Null (the default) when no recorded run is shown.
    void show_run_log(const RunLog* log) { run_log_ = log; }

    void sound(GameObject* source, const std::string& clip, const glm::vec3& position, float volume, bool loop) override;
    void url(const std::string& address) override;

private:
    struct Page {
        bool control = false;
        bool snapshot_due = true;
        Mirror mirror;
        std::deque<json> sounds;
        std::deque<std::string> urls;
        double window_start = -1;
        int window_messages = 0;
        int refusals = 0;
        bool closing = false;
        size_t dropped = 0;  // answers dropped in a row
        Inspection inspection;  // what it looks at: read only, so any page may
        DebugFeed debug;
        GhostView ghosts;  // of the replay's fork
    };
    // Who plays: the pages, the autopilot, or the replayed file (until a take-over).
    enum class Mode { Play, Autopilot, Replay };
    Mode mode() const { return replay_ ? Mode::Replay : watched_ ? Mode::Autopilot : Mode::Play; }
    // A page's message in one mode: its handler (empty: accepted, else why it was refused), or,
    // without one, the refusal it always gets there. Every kind has a route in every mode.
    using Handler = std::string (Hub::*)(int connection, Page& page, const Message& m, double now);
    struct Route {
        Message::Kind kind;
        std::vector<Mode> modes;
        Handler handle = nullptr;
        const char* refusal = nullptr;
    };
    static const std::vector<Route>& routes();
    static const Route* route(Message::Kind kind, Mode mode);

    std::string play_input(int connection, Page& page, const Message& m, double now);
    std::string play_ping(int connection, Page& page, const Message& m, double now);
    std::string ping(int connection, Page& page, const Message& m, double now);
    std::string speed(int connection, Page& page, const Message& m, double now);
    std::string step(int connection, Page& page, const Message& m, double now);
    std::string seek(int connection, Page& page, const Message& m, double now);
    std::string take_over_message(int connection, Page& page, const Message& m, double now);
    std::string log_page(int connection, Page& page, const Message& m, double now);
    std::string inspect(int connection, Page& page, const Message& m, double now);
    std::string debug(int connection, Page& page, const Message& m, double now);
    std::string set_field(int connection, Page& page, const Message& m, double now);
    std::string fork(int connection, Page& page, const Message& m, double now);
    // The set step an edit makes of the object its id names now; empty when it may, else why not.
    std::string edit_step(const Message::Edit& e, ScenarioStep& out) const;
    // A snapshot or an update, with the fork's ghosts when a replay has one.
    json with_ghosts(Page& page, json message);
    // A field written back into the content: by the controlling page of a served game, or the
    // longest-connected page of a replay.
    std::string save(int connection, Page& page, const Message& m, double now);

    // An `error` naming the refused request (Parsed::request).
    void refuse(int connection, Page& page, const std::string& why, const json& request);
    void send(int connection, const json& message);
    // An answer to what a page sent, unless too many wait on its socket.
    void answer(int connection, Page& page, const json& message);
    void close_page(int connection, Page& page, const std::string& why);
    void take_over(int connection, double now);

    Runtime* rt_;
    Transport& transport_;
    LiveInput& input_;
    Pace* watched_;
    const RunLog* run_log_ = nullptr;
    Replay* replay_;
    std::function<void()> take_over_;
    std::vector<std::string> notices_;
    std::map<int, Page> pages_;  // by connection, which count up: the first is the longest connected
};

}  // namespace engine::live
