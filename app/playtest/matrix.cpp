/*
 * Reads seed ranges and shards from text, counts and lists the runs of a matrix, and converts the
 * matrix to and from JSON. Counting and listing both go through missions_of, so a mission left out
 * of a scene takes no place in the run order and all shards agree on each index. The run limit is
 * tested by matrix_problem, which matrix_from_json calls itself; plan and expand do not test it,
 * so it has to be asked before them.
 */
#include "app/playtest/matrix.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace brawl::playtest {
namespace {

// True only if the number takes up the whole text: "7x", " 7" and "+7" fail, as does a value too
// large for T. A minus sign passes when T is signed.
template <typename T>
bool whole(std::string_view s, T& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::pair<uint64_t, uint64_t> parse_seeds(const std::string& text) {
    const auto dots = text.find("..");
    uint64_t a = 0, b = 0;
    if (dots == std::string::npos) {
        if (!whole(text, a)) throw std::invalid_argument("'" + text + "' is not a seed range A..B");
        return {a, a};
    }
    // The split is at the first two dots, so "1...5" leaves ".5" for the second number and is
    // refused.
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
    // The numbers are signed, so "-1/4" parses and is caught here. Later code relies on this
    // range: it subtracts 1 from the index and divides by the count.
    if (s.count < 1 || s.index < 1 || s.index > s.count)
        throw std::invalid_argument("'" + text + "': a shard index counts from 1 to the number of shards");
    return s;
}

std::vector<int> missions_of(const Matrix& m, const std::string& scene) {
    std::vector<int> out;
    const auto left = m.not_set_up.find(scene);
    // A scene without an entry keeps all missions. The order of m.missions is kept, as run indexes
    // depend on it.
    for (int mission : m.missions)
        if (left == m.not_set_up.end() || std::find(left->second.begin(), left->second.end(), mission) == left->second.end())
            out.push_back(mission);
    return out;
}

// Two scenes of 7 missions, one of them not set up in one scene, with seeds 1..100 and 2 profiles
// make 13 * 100 * 2 = 2600 runs. The sum is 128 bits wide because seeds 0..UINT64_MAX alone are
// 2^64 values, one more than uint64_t holds.
uint64_t run_count(const Matrix& m) {
    using Wide = unsigned __int128;
    Wide missions = 0;
    for (const auto& scene : m.scenes) missions += missions_of(m, scene).size();
    const Wide seeds = m.last_seed < m.first_seed ? 0 : Wide{m.last_seed} - m.first_seed + 1;
    const Wide runs = missions * seeds * m.profiles.size();
    return runs > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(runs);
}

std::string matrix_problem(const Matrix& m) {
    const uint64_t runs = run_count(m);
    if (runs <= max_matrix_runs) return {};
    const auto count = [](size_t n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
    return "the matrix of " + count(m.scenes.size(), "scene") + ", " + count(m.missions.size(), "mission") + ", seeds " +
           std::to_string(m.first_seed) + ".." + std::to_string(m.last_seed) + " and " + count(m.profiles.size(), "profile") +
           " holds " + (runs == UINT64_MAX ? "at least " : "") + std::to_string(runs) + " runs; one playtest plays at most " +
           std::to_string(max_matrix_runs) + ": play fewer seeds in each";
}

std::vector<PlannedRun> expand(const Matrix& m) { return plan(m, {1, 1}); }

std::vector<PlannedRun> plan(const Matrix& m, const Shard& shard) {
    // The matrix is groups of (scene, mission), each of seeds x profiles runs; in each group the
    // shard takes every count-th run from the first one whose matrix index is its own.
    std::vector<PlannedRun> runs;
    const uint64_t count = static_cast<uint64_t>(shard.count), first = static_cast<uint64_t>(shard.index - 1);
    const uint64_t profiles = m.profiles.size();
    // With seeds that end before they start, the unsigned subtraction below could wrap to a huge
    // group.
    if (profiles == 0 || m.last_seed < m.first_seed) return runs;
    const unsigned __int128 group = (static_cast<unsigned __int128>(m.last_seed) - m.first_seed + 1) * profiles;
    unsigned __int128 base = 0;  // the matrix index of the group's first run
    for (const auto& scene : m.scenes)
        for (int mission : missions_of(m, scene)) {
            // The smallest k for which (base + k) % count equals first. For shard 2/3 and base
            // 200: (1 + 3 - 2) % 3 = 2, and run 202 leaves remainder 1. Adding count first keeps
            // the subtraction from going below zero.
            unsigned __int128 k = (first + count - static_cast<uint64_t>(base % count)) % count;
            for (; k < group; k += count) {
                // Profiles change fastest: with 2 profiles and first seed 1, k = 5 is seed 3 with
                // the second profile.
                const auto seed = static_cast<uint64_t>(m.first_seed + k / profiles);
                runs.push_back({scene, mission, seed, m.profiles[static_cast<size_t>(k % profiles)]});
            }
            // Grows by the whole group even if this shard took nothing from it, or later groups
            // would be dealt out wrongly.
            base += group;
        }
    return runs;
}

std::vector<PlannedRun> slice(const std::vector<PlannedRun>& runs, const Shard& shard) {
    std::vector<PlannedRun> out;
    // Needs a count of at least 1, or i would never advance.
    for (size_t i = static_cast<size_t>(shard.index - 1); i < runs.size(); i += static_cast<size_t>(shard.count)) out.push_back(runs[i]);
    return out;
}

nlohmann::json to_json(const Matrix& m) {
    nlohmann::json j = {{"scenes", m.scenes}, {"missions", m.missions}, {"seeds", {m.first_seed, m.last_seed}}, {"profiles", m.profiles}};
    // Written only when there is something to say; matrix_from_json reads a missing key as an
    // empty map, so the matrix comes back equal.
    if (!m.not_set_up.empty()) j["not_set_up"] = m.not_set_up;
    return j;
}

namespace {

// Missions as the file holds them: whole numbers from 0 that fit an int.
std::vector<int> missions_from_json(const nlohmann::json& j) {
    std::vector<int> out;
    for (const auto& v : j) {
        // The range is tested at 64 bits before narrowing to int, so 4294967296 is refused instead
        // of turning into 0. 2.0 is refused as well, being a float in JSON.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            throw std::runtime_error("its \"matrix\" has a mission that is no mission index: " + v.dump());
        out.push_back(v.get<int>());
    }
    return out;
}

}  // namespace

Matrix matrix_from_json(const nlohmann::json& j) {
    Matrix m;
    try {
        m.scenes = j.at("scenes").get<std::vector<std::string>>();
        m.missions = missions_from_json(j.at("missions"));
        const auto& seeds = j.at("seeds");
        if (!seeds.is_array() || seeds.size() != 2 || !seeds[0].is_number_unsigned() || !seeds[1].is_number_unsigned())
            throw std::runtime_error("its \"matrix\" has no seeds [A, B] of whole numbers from 0");
        m.first_seed = seeds[0].get<uint64_t>();
        m.last_seed = seeds[1].get<uint64_t>();
        m.profiles = j.at("profiles").get<std::vector<std::string>>();
        if (j.contains("not_set_up"))
            for (const auto& [scene, missions] : j.at("not_set_up").items()) m.not_set_up[scene] = missions_from_json(missions);
    } catch (const nlohmann::json::exception&) {
        // Missing keys and wrong types end here as one message; the std::runtime_error texts
        // thrown above are no JSON exceptions and pass through unchanged.
        throw std::runtime_error("its \"matrix\" is not scenes, missions, seeds and profiles");
    }
    // Has to be tested on its own: run_count takes such a range as 0 runs, which matrix_problem
    // would accept.
    if (m.last_seed < m.first_seed) throw std::runtime_error("its \"matrix\" has seeds that end before they start");
    for (const auto& p : m.profiles)
        if (p != "expert" && p != "human") throw std::runtime_error("its \"matrix\" has a profile that is neither \"expert\" nor \"human\"");
    if (std::string problem = matrix_problem(m); !problem.empty()) throw std::runtime_error("its \"matrix\": " + problem);
    return m;
}

}  // namespace brawl::playtest
