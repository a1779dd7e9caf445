#include "runtime/live/fork.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/render.h"
#include "runtime/live/ids.h"
#include "runtime/live/view.h"

namespace fs = std::filesystem;

namespace engine::live {
namespace {

// A trace line's frame: every line opens with it.
int64_t line_frame(const std::string& line) {
    constexpr std::string_view head = "{\"f\":";
    if (line.compare(0, head.size(), head) != 0) return -1;
    return std::strtoll(line.c_str() + head.size(), nullptr, 10);
}

bool seen(const GameObject& obj) { return obj.get_component<Animator>() || obj.get_component<Renderer>(); }

ForkRun::Pose pose_of(const GameObject& obj) {
    const glm::vec3 p = obj.transform().position();
    const glm::quat q = obj.transform().rotation();
    return {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
}

// As far as a page can tell: a millimetre, or a rotation of about 0.05 degrees.
bool moved(const ForkRun::Pose& a, const ForkRun::Pose& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 1e-3f) return true;
    for (int i = 3; i < 7; ++i)
        if (std::abs(a[i] - b[i]) > 4e-4f) return true;
    return false;
}

// The poses of the seen objects, frame by frame.
struct Tracker {
    std::vector<ForkRun::Track> all;
    // Id -> track, of the objects alive at the last frame and at this one.
    std::unordered_map<uint64_t, size_t> live, now;
    // Where each live track's object stood in the tree: its parent and its root, by id.
    std::vector<std::pair<uint64_t, uint64_t>> place;

    void see(Runtime& rt, int64_t f) {
        now.clear();
        for (GameObject* obj : objects_parents_first(rt.roots())) {
            if (!seen(*obj)) continue;
            const uint64_t id = id_of(*obj);
            const std::pair<uint64_t, uint64_t> here{obj->parent() ? id_of(*obj->parent()) : 0, id_of(obj->root())};
            auto it = live.find(id);
            // A page knows a ghost by its path: one that moves in the tree is a new ghost.
            if (it != live.end() && place[it->second] != here && all[it->second].object["path"] != obj->path()) {
                all[it->second].gone = f;
                live.erase(it);
                it = live.end();
            }
            if (it == live.end()) {
                all.push_back({id, object_json(*obj), f, std::numeric_limits<int64_t>::max(), {{f, pose_of(*obj)}}});
                place.push_back(here);
                now[id] = all.size() - 1;
                continue;
            }
            place[it->second] = here;
            ForkRun::Track& t = all[it->second];
            if (const ForkRun::Pose p = pose_of(*obj); moved(p, t.poses.back().second)) t.poses.push_back({f, p});
            now[id] = it->second;
        }
        for (auto& [id, index] : live)
            if (!now.count(id)) all[index].gone = f;
        std::swap(live, now);
    }
};

// A frame's digest takes its lines in order.
uint64_t with_line(uint64_t digest, const std::string& line) { return digest * 1099511628211ull ^ std::hash<std::string>()(line); }

// The fork's trace against the replay's, read as it is written, from the frame after `from`:
// the earlier lines are the same in both runs.
class Divergence {
public:
    Divergence(const FrameDigests& base, int64_t from) : base_(base), from_(from) {
        while (next_ < base_.size() && base_[next_].first <= from_) ++next_;
    }
    // Reads the lines written since the last call, of which those of frames up to `done` are all
    // there: a frame is compared as soon as it is whole.
    void read(const std::vector<std::string>& lines, int64_t done) {
        for (; read_ < lines.size() && !found(); ++read_) {
            const int64_t f = line_frame(lines[read_]);
            if (f <= from_) continue;
            if (open_ && open_->first != f) compare(*std::exchange(open_, std::nullopt));
            if (!open_) open_.emplace(f, 0);
            open_->second = with_line(open_->second, lines[read_]);
        }
        if (open_ && open_->first <= done && !found()) compare(*std::exchange(open_, std::nullopt));
    }
    // The rest, once the run has ended: a frame the replay has past the fork's end differs too.
    void end(const std::vector<std::string>& lines) {
        read(lines, std::numeric_limits<int64_t>::max());
        if (!found() && next_ < base_.size()) at_ = base_[next_].first;
    }
    bool found() const { return at_.has_value(); }
    std::optional<int64_t> frame() const { return at_; }

private:
    void compare(const std::pair<int64_t, uint64_t>& frame) {
        if (next_ == base_.size()) at_ = frame.first;
        else if (base_[next_] != frame) at_ = std::min(base_[next_].first, frame.first);
        else ++next_;
    }

    const FrameDigests& base_;
    int64_t from_;
    size_t next_ = 0, read_ = 0;
    std::optional<std::pair<int64_t, uint64_t>> open_;  // the frame being written
    std::optional<int64_t> at_;
};

}  // namespace

FrameDigests frame_digests(const std::vector<std::string>& lines) {
    FrameDigests out;
    for (const std::string& line : lines) {
        const int64_t f = line_frame(line);
        if (out.empty() || out.back().first != f) out.push_back({f, 0});
        out.back().second = with_line(out.back().second, line);
    }
    return out;
}

std::optional<int64_t> first_difference(const FrameDigests& a, const FrameDigests& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return std::min(a[i].first, b[i].first);
    if (a.size() != b.size()) return (a.size() > n ? a : b)[n].first;
    return std::nullopt;
}

size_t ForkRun::Track::at(int64_t frame) const {
    const auto after = std::upper_bound(poses.begin(), poses.end(), frame, [](int64_t f, const auto& p) { return f < p.first; });
    return after == poses.begin() ? 0 : static_cast<size_t>(after - poses.begin() - 1);
}

ForkRun::ForkRun(std::shared_ptr<const Content> content, const Scenario& scenario, const std::string& folder, int64_t from,
                 const FrameDigests& base, const Markers& markers) {
    Divergence diverge(base, from);
    {
        // The whole trace is kept from the frame before the first one compared, so that what the
        // trace follows from frame to frame (the camera, the materials) has caught up by then.
        Session run(std::move(content), scenario, folder, nullptr, from == 0);
        if (markers.read)
            run.trace().set_listener(markers.kinds, [&](const Trace::Fields& line) {
                if (auto m = markers.read(line)) markers_.push_back(json::array({line["f"].get<int64_t>(), m->kind, m->label}));
            });
        run.start();
        Runtime& rt = run.runtime();
        const int64_t frames = static_cast<int64_t>(std::llround(scenario.until * scenario.fps));
        // Until the runs part, the fork's objects stand where the replay's do: no ghosts.
        Tracker ghosts;
        std::optional<int64_t> ghosts_from;
        for (;;) {
            const int64_t f = rt.frame_count();
            if (f + 1 == from) run.trace().keep_lines(true);
            const bool last = f >= frames || rt.quit_requested();
            // The lines of frame f are all written, but at the run's end, which adds its own.
            diverge.read(run.trace().lines(), last ? f - 1 : f);
            if (diverge.found()) {
                run.trace().keep_lines(false);
                if (!ghosts_from) ghosts_from = f;
            }
            if (ghosts_from) ghosts.see(rt, f);
            if (last) break;
            rt.frame();
        }
        run.finish();
        diverge.end(run.trace().lines());
        for (Track& t : ghosts.all)
            if (t.poses.size() > 1 || t.born > *ghosts_from || t.gone < frames) tracks_.push_back(std::move(t));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    diverge_ = diverge.frame();
}

void GhostView::add_to(json& message, const ForkRun& fork, int64_t frame) {
    for (const ForkRun::Track& t : fork.tracks()) {
        auto told = told_.find(t.id);
        if (frame < t.born || frame >= t.gone) {
            if (told == told_.end()) continue;
            message["ghost_gone"].push_back(t.id);
            told_.erase(told);
            continue;
        }
        const size_t i = t.at(frame);
        if (told == told_.end()) {
            message["ghost_new"].push_back(t.object);
        } else if (told->second == i) {
            continue;
        }
        told_[t.id] = i;
        const ForkRun::Pose& p = t.poses[i].second;
        json entry = {t.id};
        for (const auto& v : vec_json(glm::vec3(p[0], p[1], p[2]))) entry.push_back(v);
        for (const auto& v : rot_json(glm::quat(p[6], p[3], p[4], p[5]))) entry.push_back(v);
        message["ghost"].push_back(std::move(entry));
    }
}

}  // namespace engine::live
