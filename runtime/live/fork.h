#pragma once
// A what-if fork of a replayed run: the same file with edits, simulated once to its end. What it
// keeps: where its trace first differs from the replay's, its timeline's markers, and, frame by
// frame from where the runs part on, the poses of its objects that move and are seen (an animator
// or a renderer), which the pages draw as ghosts over the replay. Up to the fork's frame the two
// runs are one: only the lines its markers read are built there, and the rest of the trace only
// until it first differs.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/live/run_log.h"
#include "runtime/live/view.h"
#include "runtime/session.h"

namespace engine::live {

// A trace, frame by frame: the frame and a digest of its lines, for frames that wrote any.
using FrameDigests = std::vector<std::pair<int64_t, uint64_t>>;
FrameDigests frame_digests(const std::vector<std::string>& lines);
// The first frame at which two traces differ; none when they are the same.
std::optional<int64_t> first_difference(const FrameDigests& a, const FrameDigests& b);

class ForkRun {
public:
    using Pose = std::array<float, 7>;  // world x, y, z, qx, qy, qz, qw
    struct Track {
        uint64_t id;
        json object;  // as a snapshot lists it, when first seen
        int64_t born = 0, gone = std::numeric_limits<int64_t>::max();
        std::vector<std::pair<int64_t, Pose>> poses;  // from the frame it moved to, by frame
        // Its pose at `frame` (it lives then): the index into `poses`.
        size_t at(int64_t frame) const;
    };

    // How its timeline is marked: the reader and the trace kinds it reads (Trace::set_listener).
    struct Markers {
        MarkerReader read;
        std::vector<std::string> kinds;
    };

    // Runs `scenario` to its end in a data folder of its own (removed after), against the
    // replay's trace `base`; its edits apply after frame `from`, the last frame the two runs share.
    // No other runtime may exist meanwhile: the game's process-wide state is one run's.
    ForkRun(std::shared_ptr<const Content> content, const Scenario& scenario, const std::string& folder, int64_t from,
            const FrameDigests& base, const Markers& markers);

    std::optional<int64_t> diverge() const { return diverge_; }
    const json& markers() const { return markers_; }
    // Only those that moved, or came or went after the fork's frame.
    const std::vector<Track>& tracks() const { return tracks_; }

private:
    std::optional<int64_t> diverge_;
    json markers_ = json::array();
    std::vector<Track> tracks_;
};

// What one page has been told of a fork's ghosts.
class GhostView {
public:
    // After a snapshot every ghost comes again.
    void reset() { told_.clear(); }
    // `ghost`, `ghost_new` and `ghost_gone` of a message showing `frame`, for what changed since.
    void add_to(json& message, const ForkRun& fork, int64_t frame);

private:
    std::map<uint64_t, size_t> told_;  // id -> index of the pose last sent
};

}  // namespace engine::live
