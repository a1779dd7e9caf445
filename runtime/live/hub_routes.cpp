// What a page may send in each mode, and what each message does. A new page message gets a kind
// in messages.h, a parse in messages.cpp and a row here for every mode.
#include <algorithm>

#include "runtime/content/content_save.h"
#include "runtime/live/hub.h"
#include "runtime/live/ids.h"

namespace engine::live {
namespace {

constexpr const char* not_watched = "speed and step are for a run the autopilot plays (brawl serve --autopilot) or a replay (--replay)";
constexpr const char* seek_replay = "seek is for a replay (brawl serve --replay)";
constexpr const char* at_end = "the replay is at its last frame: seek back first";

}  // namespace

const std::vector<Hub::Route>& Hub::routes() {
    using K = Message::Kind;
    const Mode play = Mode::Play, pilot = Mode::Autopilot, replay = Mode::Replay;
    static const std::vector<Route> table = {
        // The frame's inputs: the controlling page's, else the autopilot's or the file's.
        {K::Tap, {play}, &Hub::play_input},
        {K::Stick, {play}, &Hub::play_input},
        {K::Key, {play}, &Hub::play_input},
        {K::Button, {play}, &Hub::play_input},
        {K::Tap, {pilot}, nullptr, "the autopilot plays: inputs are refused"},
        {K::Stick, {pilot}, nullptr, "the autopilot plays: inputs are refused"},
        {K::Key, {pilot}, nullptr, "the autopilot plays: inputs are refused"},
        {K::Button, {pilot}, nullptr, "the autopilot plays: inputs are refused"},
        {K::Tap, {replay}, nullptr, "a replay plays its file's inputs: take it over to play"},
        {K::Stick, {replay}, nullptr, "a replay plays its file's inputs: take it over to play"},
        {K::Key, {replay}, nullptr, "a replay plays its file's inputs: take it over to play"},
        {K::Button, {replay}, nullptr, "a replay plays its file's inputs: take it over to play"},
        // A played game answers the playing page's ping after the frame that read it, as it reads
        // inputs; a ping is no input, so a watching page is answered at once.
        {K::Ping, {play}, &Hub::play_ping},
        {K::Ping, {pilot, replay}, &Hub::ping},
        // The pace and the timeline of a watched run.
        {K::Speed, {play}, nullptr, not_watched},
        {K::Step, {play}, nullptr, not_watched},
        {K::Speed, {pilot, replay}, &Hub::speed},
        {K::Step, {pilot, replay}, &Hub::step},
        {K::Seek, {play, pilot}, nullptr, seek_replay},
        {K::Seek, {replay}, &Hub::seek},
        {K::TakeOver, {play}, nullptr, "nothing to take over: the pages play"},
        {K::TakeOver, {pilot, replay}, &Hub::take_over_message},
        // A change of a field: the frame's input like the others, recorded as a step; a replay
        // changes only in a fork of it.
        {K::Set, {play, pilot}, &Hub::set_field},
        {K::Set, {replay}, nullptr, "a replay changes by a fork: fork here"},
        {K::Fork, {play, pilot}, nullptr, "a fork is of a replay (brawl serve --replay)"},
        {K::Fork, {replay}, &Hub::fork},
        // Looking only reads the game: every page may, in every mode.
        {K::Log, {play, pilot, replay}, &Hub::log_page},
        {K::Inspect, {play, pilot, replay}, &Hub::inspect},
        {K::Debug, {play, pilot, replay}, &Hub::debug},
        // Saving to content changes no run: the page that plays, or the first page of a replay.
        {K::Save, {play, replay}, &Hub::save},
        {K::Save, {pilot}, nullptr, "the autopilot's run is only watched: save to content from a game you play or a replay"},
    };
    return table;
}

const Hub::Route* Hub::route(Message::Kind kind, Mode mode) {
    for (const Route& r : routes())
        if (r.kind == kind && std::find(r.modes.begin(), r.modes.end(), mode) != r.modes.end()) return &r;
    return nullptr;
}

std::string Hub::play_input(int connection, Page& page, const Message& m, double) {
    if (!page.control) return "this page watches: its inputs are refused";
    if (std::string why = check_target(m); !why.empty()) return why;
    if (!input_.push(connection, m)) return "too many inputs waiting for the next frame";
    return {};
}

std::string Hub::play_ping(int connection, Page& page, const Message& m, double now) {
    return page.control ? play_input(connection, page, m, now) : ping(connection, page, m, now);
}

std::string Hub::ping(int connection, Page& page, const Message& m, double) {
    answer(connection, page, {{"t", "pong"}, {"n", m.n}, {"f", rt_->frame_count()}});
    return {};
}

std::string Hub::speed(int, Page&, const Message& m, double now) {
    if (m.speed > 0 && replay_ && replay_->at_end()) return at_end;
    set_speed(m.speed, now);
    return {};
}

std::string Hub::step(int, Page&, const Message& m, double) {
    if (watched_->speed() > 0) return "a step is one frame of a paused run: pause first";
    if (m.back && !replay_) return "a step back is for a replay (brawl serve --replay)";
    if (m.back) replay_->step_back();
    else if (replay_ && replay_->at_end()) return at_end;
    else watched_->step();
    return {};
}

std::string Hub::seek(int, Page&, const Message& m, double) {
    replay_->seek(m.frame);
    return {};
}

std::string Hub::take_over_message(int connection, Page&, const Message&, double now) {
    if (!take_over_) return "this run cannot be taken over";
    take_over(connection, now);
    return {};
}

std::string Hub::log_page(int connection, Page& page, const Message& m, double) {
    if (!run_log_) return "the log lists a recorded run: brawl serve --replay FILE";
    answer(connection, page, run_log_->query(m.log));
    return {};
}

// Sent after the next frame; in a paused run, which has none coming, at once.
std::string Hub::inspect(int connection, Page& page, const Message& m, double) {
    page.inspection.select(m.id);
    if (watched_ && watched_->speed() == 0)
        if (auto shown = page.inspection.due(*rt_)) answer(connection, page, *shown);
    return {};
}

std::string Hub::debug(int, Page& page, const Message& m, double) { return page.debug.ask(m); }

std::string Hub::edit_step(const Message::Edit& e, ScenarioStep& out) const {
    auto* obj = dynamic_cast<GameObject*>(object_of(e.id));
    if (!obj) return "unknown id " + std::to_string(e.id);
    if (std::string why = ScenarioStep::set(0, obj->path(), e.component, e.index, e.field, e.value, out); !why.empty()) return why;
    if (!out.set_target(*rt_))
        return "'" + obj->path() + "' has no " + e.component + (e.index ? " at index " + std::to_string(e.index) : "");
    return {};
}

// In live play the controlling page's, under the autopilot any page's: queued for the next input
// stage, answered after its frame.
std::string Hub::set_field(int connection, Page& page, const Message& m, double) {
    if (mode() == Mode::Play && !page.control) return "this page watches: its inputs are refused";
    ScenarioStep step;
    if (std::string why = edit_step(m.edit, step); !why.empty()) return why;
    if (!input_.push(connection, m)) return "too many inputs waiting for the next frame";
    return {};
}

// Every page sees the one fork of the replay: each is told of a new one, or of its end.
std::string Hub::fork(int, Page&, const Message& m, double) {
    json told;
    if (m.clear) {
        replay_->clear_fork();
        told = {{"t", "fork"}, {"ok", true}, {"clear", true}};
    } else {
        if (m.frame > replay_->end_frame())
            return "the fork's frame is past the replay's last frame, " + std::to_string(replay_->end_frame());
        std::vector<ScenarioStep> edits;
        for (const Message::Edit& e : m.edits) {
            edits.emplace_back();
            if (std::string why = edit_step(e, edits.back()); !why.empty()) return why;
            edits.back().location = "fork edit " + std::to_string(edits.size() - 1);
        }
        const ForkRun& run = replay_->fork(m.frame, std::move(edits));
        follow(replay_->runtime());
        told = {{"t", "fork"}, {"ok", true}, {"f", m.frame}, {"diverge", run.diverge() ? json(*run.diverge()) : json()},
                {"markers", run.markers()}};
    }
    for (auto& [c, p] : pages_) {
        p.snapshot_due = true;  // the ghosts come again, or go with the new snapshot
        if (!p.closing) send(c, told);
    }
    return {};
}

std::string Hub::save(int connection, Page& page, const Message& m, double) {
    if (replay_ ? pages_.begin()->first != connection : !page.control)
        return replay_ ? "only the first page of a replay saves to content" : "this page watches: only the page that plays saves to content";
    // The value is checked as a set checks it (kind, range), then against the content file.
    ScenarioStep step;
    if (std::string why = edit_step(m.edit, step); !why.empty()) return why;
    const auto& e = m.edit;
    auto* obj = dynamic_cast<GameObject*>(object_of(e.id));
    auto planned = plan_content_save(rt_->content().root(), rt_->origins().find(*obj), e.component, e.index, e.field, e.value);
    if (const auto* why = std::get_if<std::string>(&planned)) return *why;
    const ContentSave& plan = std::get<ContentSave>(planned);
    json reply = {{"t", "save"}, {"ok", true}, {"file", plan.shown}, {"diff", plan.diff}};
    if (m.confirm) {
        if (std::string why = write_content_save(plan); !why.empty()) return why;
        reply["saved"] = true;
    }
    answer(connection, page, reply);
    return {};
}

}  // namespace engine::live
