/*
 * Simulates a scenario once to its end for the trace, then keeps one session that can show any
 * frame of it. seek() and step_back() only note a target; settle() moves there, running on or
 * starting over, because a session cannot run backwards. fork() runs an edited copy of the
 * scenario, and recording() writes one out as JSON. The session is replaced along with its folder,
 * so a reference from session() or runtime() must not be kept across settle() or fork().
 */
#include "runtime/live/replay.h"

#include <algorithm>
#include <filesystem>

#include "runtime/live/live_input.h"

namespace fs = std::filesystem;

namespace engine::live {

Replay::Replay(std::shared_ptr<const Content> content, Scenario scenario, nlohmann::json file, std::string scratch,
               bool trace_view)
    : content_(std::move(content)), scenario_(std::move(scenario)), file_(std::move(file)), scratch_(std::move(scratch)),
      trace_view_(trace_view) {
    const std::string folder = next_folder();
    {
        // The block ends this session before its folder is removed and before the view is made.
        // The lines are copied after finish(), so anything it still traces is among them.
        Session whole(content_, scenario_, folder, nullptr, true);
        whole.start();
        whole.run();
        end_ = whole.runtime().frame_count();
        whole.finish();
        lines_ = whole.trace().lines();
    }
    // Taken now because take_trace_lines() may empty lines_ before a fork needs something to be
    // compared with.
    digests_ = frame_digests(lines_);
    std::error_code ec;
    fs::remove_all(folder, ec);
    restart();
}

Replay::~Replay() {
    view_.reset();
    std::error_code ec;
    fs::remove_all(view_folder_, ec);
}

std::string Replay::next_folder() { return (fs::path(scratch_) / ("run-" + std::to_string(folders_++))).string(); }

// One runtime at a time: the old one goes, with its folder, before the new one is made.
void Replay::restart() {
    view_.reset();
    std::error_code ec;
    if (!view_folder_.empty()) fs::remove_all(view_folder_, ec);
    view_folder_ = next_folder();
    view_ = std::make_unique<Session>(content_, scenario_, view_folder_, nullptr, trace_view_);
    view_->start();
}

void Replay::seek(int64_t f) { pending_ = std::clamp<int64_t>(f, 0, end_); }

// Counts from a pending target, so two calls at frame 10 before settle() ask for frame 8; at frame
// 0 the clamp in seek() holds it there.
void Replay::step_back() { seek(pending_.value_or(frame()) - 1); }

bool Replay::settle() {
    if (!pending_) return false;
    const int64_t target = *std::exchange(pending_, std::nullopt);
    if (target < frame()) restart();
    // The frames run on the way are not shown: their sounds and addresses are nobody's.
    LiveEvents* events = runtime().live_events();
    runtime().set_live_events(nullptr);
    while (frame() < target && !runtime().quit_requested()) runtime().frame();
    runtime().set_live_events(events);
    return true;
}

void Replay::forward() {
    if (frame() < end_) runtime().frame();
}

namespace {

// In the order they run, as the scenario sorts them.
void sort_steps(nlohmann::json& steps) {
    std::stable_sort(steps.begin(), steps.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a["at"].get<double>() < b["at"].get<double>();
    });
}

}  // namespace

const ForkRun& Replay::fork(int64_t frame, std::vector<ScenarioStep> edits) {
    // Read before the view is dropped, since frame() goes through it.
    const int64_t shown = pending_.value_or(this->frame());
    fork_.reset();
    view_.reset();  // one runtime at a time
    Scenario forked = scenario_;
    frame = std::clamp<int64_t>(frame, 0, end_);
    for (ScenarioStep& e : edits) {
        // At 60 fps, frame 59 gives 60 / 60 = 1.0 s. The edit is changed in place, so fork_edits_
        // keeps this time for recording().
        e.at = static_cast<double>(frame + 1) / scenario_.fps;
        forked.steps.push_back(e);
    }
    // Stable, so an edit stays behind the file's own steps of the same time.
    std::stable_sort(forked.steps.begin(), forked.steps.end(), [](auto& a, auto& b) { return a.at < b.at; });
    fork_edits_ = std::move(edits);
    const ForkRun::Markers markers{fork_markers_ ? fork_markers_() : MarkerReader(), fork_marker_kinds_};
    fork_.emplace(content_, forked, next_folder(), frame, digests_, markers);
    restart();
    seek(shown);
    return *fork_;
}

void Replay::clear_fork() {
    fork_.reset();
    fork_edits_.clear();
}

nlohmann::json Replay::recording(const LiveInput& live, int64_t end_frame) const {
    nlohmann::json steps = file_.value("steps", nlohmann::json::array());
    if (fork_) {
        for (const ScenarioStep& e : fork_edits_) steps.push_back(e.to_json());
        sort_steps(steps);
        nlohmann::json rec = file_;
        rec["steps"] = std::move(steps);
        return rec;
    }
    sort_steps(steps);
    // applied() counts steps in time order, hence the sort first: with 3 of 5 steps applied, the
    // last two go and the live inputs take their place.
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(view_->scenario_input().applied()), steps.end());
    for (nlohmann::json& step : live.steps(end_frame, scenario_.fps)) steps.push_back(std::move(step));
    nlohmann::json rec = file_;
    rec["steps"] = std::move(steps);
    rec["until"] = static_cast<double>(end_frame) / scenario_.fps;
    return rec;
}

}  // namespace engine::live
