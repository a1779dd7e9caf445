/*
 * Turns seed and shard text into checked numbers, unrolls a matrix into a flat list of runs, cuts
 * that list into shards, and carries the matrix to and from JSON. expand() fixes each run's
 * position by the nesting of its loops, and slice() picks runs by position alone. Merging shard
 * results depends on both, so changing the loop order or the stride makes results files already
 * written fail to match their shard.
 */
#include "app/playtest_matrix.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace brawl::playtest {
namespace {

// Succeeds only when the number uses up the whole text: "12x" stops at the x and fails, as do
// empty text and a value too large for T.
template <typename T>
bool whole(std::string_view s, T& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::pair<uint64_t, uint64_t> parse_seeds(const std::string& text) {
    // The first ".." splits the text: "3..7" gives 3 and 7, while "3.." fails because its right
    // half is empty. Without dots the text is one seed, so "5" becomes 5 to 5.
    const auto dots = text.find("..");
    uint64_t a = 0, b = 0;
    if (dots == std::string::npos) {
        if (!whole(text, a)) throw std::invalid_argument("'" + text + "' is not a seed range A..B");
        return {a, a};
    }
    if (!whole(std::string_view(text).substr(0, dots), a) || !whole(std::string_view(text).substr(dots + 2), b))
        throw std::invalid_argument("'" + text + "' is not a seed range A..B of whole numbers");
    if (b < a) throw std::invalid_argument("'" + text + "' ends before it starts");
    return {a, b};
}

Shard parse_shard(const std::string& text) {
    const auto slash = text.find('/');
    Shard s;
    if (slash == std::string::npos || !whole(std::string_view(text).substr(0, slash), s.index) ||
        !whole(std::string_view(text).substr(slash + 1), s.count))
        throw std::invalid_argument("'" + text + "' is not a shard I/N");
    if (s.count < 1 || s.index < 1 || s.index > s.count)
        throw std::invalid_argument("'" + text + "': a shard index counts from 1 to the number of shards");
    return s;
}

std::vector<PlannedRun> expand(const Matrix& m) {
    std::vector<PlannedRun> runs;
    for (const auto& scene : m.scenes)
        for (int mission : m.missions) {
            if (const auto left = m.not_set_up.find(scene);
                left != m.not_set_up.end() && std::find(left->second.begin(), left->second.end(), mission) != left->second.end())
                continue;
            for (uint64_t seed = m.first_seed; seed <= m.last_seed; ++seed) {
                for (const auto& profile : m.profiles) runs.push_back({scene, mission, seed, profile});
                // last_seed may be the largest value; ++seed would then wrap to 0 and the loop
                // would never end.
                if (seed == UINT64_MAX) break;
            }
        }
    return runs;
}

std::vector<PlannedRun> slice(const std::vector<PlannedRun>& runs, const Shard& shard) {
    std::vector<PlannedRun> out;
    // Shard 2 of 3 over 7 runs takes positions 1 and 4. An index beyond the number of runs gives
    // an empty list.
    for (size_t i = static_cast<size_t>(shard.index - 1); i < runs.size(); i += static_cast<size_t>(shard.count)) out.push_back(runs[i]);
    return out;
}

nlohmann::json to_json(const Matrix& m) {
    nlohmann::json j = {{"scenes", m.scenes}, {"missions", m.missions}, {"seeds", {m.first_seed, m.last_seed}}, {"profiles", m.profiles}};
    // Written only when there is something to leave out, so matrix_from_json has to accept its
    // absence.
    if (!m.not_set_up.empty()) j["not_set_up"] = m.not_set_up;
    return j;
}

Matrix matrix_from_json(const nlohmann::json& j) {
    try {
        Matrix m;
        m.scenes = j.at("scenes").get<std::vector<std::string>>();
        m.missions = j.at("missions").get<std::vector<int>>();
        m.first_seed = j.at("seeds").at(0).get<uint64_t>();
        m.last_seed = j.at("seeds").at(1).get<uint64_t>();
        m.profiles = j.at("profiles").get<std::vector<std::string>>();
        if (j.contains("not_set_up")) m.not_set_up = j.at("not_set_up").get<std::map<std::string, std::vector<int>>>();
        return m;
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error("its \"matrix\" is not scenes, missions, seeds and profiles");
    }
}

}  // namespace brawl::playtest
