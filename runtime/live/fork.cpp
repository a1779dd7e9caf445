#include "runtime/live/fork.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

}  // namespace

FrameDigests frame_digests(const std::vector<std::string>& lines) {
    FrameDigests out;
    const std::hash<std::string> hash;
    for (const std::string& line : lines) {
        const int64_t f = line_frame(line);
        if (out.empty() || out.back().first != f) out.push_back({f, 0});
        out.back().second = out.back().second * 1099511628211ull ^ hash(line);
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

ForkRun::ForkRun(std::shared_ptr<const Content> content, const Scenario& scenario, const std::string& folder,
                 const FrameDigests& base, const MarkerReader& markers) {
    std::vector<std::string> lines;
    {
        Session run(std::move(content), scenario, folder, nullptr, true);
        run.start();
        Runtime& rt = run.runtime();
        // Id -> track, of the objects alive at the last frame and at this one.
        std::unordered_map<uint64_t, size_t> live, now;
        // Where each live track's object stood in the tree: its parent and its root, by id.
        std::vector<std::pair<uint64_t, uint64_t>> place;
        const int64_t frames = static_cast<int64_t>(std::llround(scenario.until * scenario.fps));
        std::vector<Track> all;
        for (;;) {
            const int64_t f = rt.frame_count();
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
                Track& t = all[it->second];
                if (const Pose p = pose_of(*obj); moved(p, t.poses.back().second)) t.poses.push_back({f, p});
                now[id] = it->second;
            }
            for (auto& [id, index] : live)
                if (!now.count(id)) all[index].gone = f;
            std::swap(live, now);
            if (f >= frames || rt.quit_requested()) break;
            rt.frame();
        }
        run.finish();
        lines = run.trace().lines();
        for (Track& t : all)
            if (t.poses.size() > 1 || t.born > 0 || t.gone < frames) tracks_.push_back(std::move(t));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    diverge_ = first_difference(base, frame_digests(lines));
    if (markers) markers_ = RunLog(lines, markers).summary()["markers"];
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
