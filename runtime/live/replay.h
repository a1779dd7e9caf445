#pragma once
// A recorded run (any scenario file) shown frame by frame. The file is simulated once to its end
// with its trace kept; then a view of it starts at frame 0 and seeks to any frame: a seek forward
// runs the view on, a seek back simulates afresh from the start to that frame, without a trace.
// Every simulation has a data folder of its own, written from the file's saved progress as
// `brawl run` does, so nothing a player saved is read or touched.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/live/fork.h"
#include "runtime/scenario_step.h"
#include "runtime/session.h"

namespace engine::live {

class LiveInput;

class Replay {
public:
    // `file` is the scenario as read (its JSON, for recordings); the simulations' data folders go
    // in `scratch`. With `trace_view`, the view's simulations keep their trace too.
    Replay(std::shared_ptr<const Content> content, Scenario scenario, nlohmann::json file, std::string scratch,
           bool trace_view = false);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // The whole run's trace, as `brawl run` writes it: one line each, without the newline.
    const std::vector<std::string>& trace_lines() const { return lines_; }
    // Hands the trace over to whoever reads it last, so a long run's lines are not kept twice.
    std::vector<std::string> take_trace_lines() { return std::move(lines_); }
    // The last frame of the run: its `until`, or where the game quit.
    int64_t end_frame() const { return end_; }

    // The view: its session and runtime (another one after a seek back) and the frame it shows.
    Session& session() { return *view_; }
    Runtime& runtime() { return view_->runtime(); }
    int64_t frame() { return runtime().frame_count(); }
    bool at_end() { return !pending_ && frame() >= end_; }

    // Asks for frame `f` (past the end: the last one); settle() goes there, the latest asked wins.
    void seek(int64_t f);
    // Asks for the frame before the one shown, or before the one asked for.
    void step_back();
    // Goes to the frame asked for, if any; true when it did (the runtime may have been replaced).
    bool settle();
    // One frame on, unless at the end.
    void forward();

    // A scenario of the run as far as the view has gone: the file with the steps that ran, then
    // `live`'s inputs (after a take-over), until `end_frame`. With a fork, the fork's scenario:
    // the whole file and the fork's edits.
    nlohmann::json recording(const LiveInput& live, int64_t end_frame) const;

    // How a fork's timeline is marked: a new reader for each run (a reader keeps what it saw), and
    // the trace kinds it reads.
    void mark_forks_with(std::function<MarkerReader()> markers, std::vector<std::string> kinds) {
        fork_markers_ = std::move(markers);
        fork_marker_kinds_ = std::move(kinds);
    }
    // A second run of the file with `edits` (set steps) applied in the input stage of the frame
    // after `frame`; it replaces the one before. The view is simulated afresh to the frame it
    // showed, as after a seek.
    const ForkRun& fork(int64_t frame, std::vector<ScenarioStep> edits);
    const ForkRun* forked() const { return fork_ ? &*fork_ : nullptr; }
    void clear_fork();

private:
    std::string next_folder();
    void restart();

    std::shared_ptr<const Content> content_;
    Scenario scenario_;
    nlohmann::json file_;
    std::string scratch_;
    bool trace_view_;
    std::vector<std::string> lines_;
    int64_t end_ = 0;
    int folders_ = 0;
    std::string view_folder_;
    std::unique_ptr<Session> view_;
    std::optional<int64_t> pending_;
    FrameDigests digests_;  // of the run's trace, for a fork to be compared with
    std::function<MarkerReader()> fork_markers_;
    std::vector<std::string> fork_marker_kinds_;
    std::optional<ForkRun> fork_;
    std::vector<ScenarioStep> fork_edits_;
};

}  // namespace engine::live
