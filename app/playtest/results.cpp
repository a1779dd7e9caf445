/*
 * Carries playtest results to and from JSON and joins the files of a split playtest into one.
 * Reading checks the format mark first, then the matrix, shard, runs and maps, and reports each
 * failure as a std::runtime_error that starts with the file's name. Merging reads every file that
 * way, compares its runs with the plan for its shard, and puts them back in the matrix's order
 * only once all shards are present. A level's map is taken separately, from a session started just
 * for that.
 */
#include "app/playtest/results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/playtest/stats.h"
#include "engine/physics.h"
#include "runtime/content/reading.h"
#include "runtime/regular_file.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace brawl::playtest {

// Starts the scene in a session of its own, runs one frame and records the colliders' bounds seen
// from above. The component pointers belong to that session, so the boxes are copied out before it
// is finished.
LevelMap map_of(std::shared_ptr<const engine::Content> content, const std::string& scene, const std::string& data_dir) {
    engine::Scenario scenario;
    scenario.scene = scene;
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    engine::Session session(content, scenario, data_dir, nullptr);
    session.start();
    session.runtime().frame();
    LevelMap map;
    for (engine::Component* c : session.runtime().live_components()) {
        auto* col = dynamic_cast<engine::Collider*>(c);
        // Leaves out what would not stand as an obstacle on the map: triggers, inactive objects
        // and endless planes.
        if (!col || col->is_trigger() || !col->game_object().active_in_hierarchy() || col->shape == engine::ColliderShape::Plane) continue;
        const engine::Bounds b = col->bounds();
        // Only a box with no extent in both x and z is dropped; a thin one with length in one
        // direction stays.
        if (b.extents.x <= 0 && b.extents.z <= 0) continue;
        // The ground the hero walks on would hide everything standing on it.
        if (b.max().y < 0.5f && b.extents.x * b.extents.z > 100.0f) continue;
        // The order min x, min z, max x, max z is what map_box and the report's level_map expect.
        // Ground is left out only if it is both low and large, so a low crate and a tall, wide
        // building are kept.
        map.push_back({b.min().x, b.min().z, b.max().x, b.max().z});
    }
    session.finish();
    return map;
}

// The aggregates are computed afresh from the runs at each write and are not read back by
// read_results, so the runs stay the one source. The shard is written as index, then count, the
// order in which it is read.
nlohmann::json to_json(const Results& r) {
    nlohmann::json runs = nlohmann::json::array(), aggregates = nlohmann::json::array();
    for (const RunRecord& run : r.runs) runs.push_back(to_json(run));
    for (const Aggregate& a : aggregate(r.runs)) aggregates.push_back(to_json(a));
    return {{"format", results_format}, {"matrix", to_json(r.matrix)}, {"shard", {r.shard.index, r.shard.count}},
            {"runs", runs},             {"aggregates", aggregates},   {"maps", to_json(r.maps)}};
}

nlohmann::json to_json(const std::map<std::string, LevelMap>& maps) {
    // Starts as an object, so that having no maps is written as an empty object and not as null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [scene, boxes] : maps) {
        nlohmann::json list = nlohmann::json::array();
        for (const glm::vec4& b : boxes) list.push_back({b.x, b.y, b.z, b.w});
        out[scene] = list;
    }
    return out;
}

namespace {

// A results file of the largest matrix is some 300 MB.
constexpr size_t max_results_file = 512u << 20;
// A level's map is some hundred boxes.
constexpr size_t max_map_boxes = 100000;

// The range is checked before narrowing to int: 4294967297 would otherwise turn into 1 and pass
// for a real shard. Zero passes here and is refused by read_results.
int shard_number(const nlohmann::json& v) {
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("its \"shard\" is out of range");
    return v.get<int>();
}

glm::vec4 map_box(const nlohmann::json& b) {
    glm::vec4 box;
    // The size is checked first because indexing a const JSON array past its end is undefined.
    if (!b.is_array() || b.size() != 4) throw std::runtime_error("a map box is not [min x, min z, max x, max z]");
    for (int i = 0; i < 4; ++i) {
        // Checked as a double, before the conversion to float, so a huge number is refused rather
        // than turned into infinity.
        if (!b[i].is_number() || !std::isfinite(b[i].get<double>()) || std::abs(b[i].get<double>()) > 1e6)
            throw std::runtime_error("a map box has a number that is not a position in a level: " + b[i].dump());
        box[i] = b[i].get<float>();
    }
    return box;
}

}  // namespace

// A map must belong to a scene of the matrix, as the report draws only those. A scene with an
// empty list gets no entry, which the report treats like an empty map.
std::map<std::string, LevelMap> maps_from_json(const nlohmann::json& j, const std::vector<std::string>& scenes) {
    std::map<std::string, LevelMap> maps;
    for (const auto& [scene, boxes] : j.items()) {
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
            throw std::runtime_error("a map of scene '" + scene + "', which is not in its matrix");
        if (!boxes.is_array() || boxes.size() > max_map_boxes)
            throw std::runtime_error("the map of " + scene + " is not a list of at most " + std::to_string(max_map_boxes) + " boxes");
        for (const auto& b : boxes) maps[scene].push_back(map_box(b));
    }
    return maps;
}

Results read_results(const std::string& file) {
    const engine::FileBytes bytes = engine::read_regular_file(file, max_results_file);
    if (!bytes.bytes) throw std::runtime_error(file + ": cannot be read: " + bytes.error);
    nlohmann::json j;
    try {
        j = engine::reading::parse_json_text(*bytes.bytes);
    } catch (const engine::reading::JsonTextError& e) {
        throw std::runtime_error(file + ": not a JSON document (byte " + std::to_string(e.byte) + ": " + e.what + ")");
    }
    // The format is checked before any other field, so a file in another format is named as such
    // instead of failing on some missing field.
    if (!j.is_object() || !j.contains("format")) throw std::runtime_error(file + ": not a playtest results file (no \"format\")");
    if (j["format"] != results_format)
        throw std::runtime_error(file + ": written by another version (" + j["format"].dump() + ", this is \"" + results_format + "\")");
    Results r;
    // The JSON library's exceptions do not derive from std::runtime_error, so two handlers are
    // needed to put the file's name before either kind.
    try {
        r.matrix = matrix_from_json(j.at("matrix"));
        r.shard = {shard_number(j.at("shard").at(0)), shard_number(j.at("shard").at(1))};
        // Shards count from 1: 1/4 and 4/4 pass, 0/4 and 5/4 do not. The upper limit on the count
        // also bounds merge's loop over the shards.
        if (r.shard.count < 1 || r.shard.index < 1 || r.shard.index > r.shard.count ||
            static_cast<uint64_t>(r.shard.count) > max_matrix_runs)
            throw std::runtime_error("its \"shard\" is out of range");
        const auto& runs = j.at("runs");
        if (!runs.is_array()) throw std::runtime_error("its \"runs\" is not a list");
        for (size_t i = 0; i < runs.size(); ++i) {
            try {
                r.runs.push_back(record_from_json(runs[i]));
            } catch (const std::runtime_error& e) {
                // Adds the run's position, counted from 0; the outer handler then puts the file's
                // name in front.
                throw std::runtime_error("run " + std::to_string(i) + ": " + e.what());
            }
        }
        // Needs the matrix read above, since its scenes decide which maps are accepted.
        r.maps = maps_from_json(j.at("maps"), r.matrix.scenes);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    return r;
}

// Accepts the files in any order. The first one sets the matrix and the number of shards, and each
// later one must agree with both. Any mismatch, repeat or gap throws, so a partial result is never
// returned.
Results merge(const std::vector<std::string>& files) {
    if (files.empty()) throw std::runtime_error("no results files to merge");
    Results whole;
    std::map<int, std::string> seen;  // shard index -> file
    std::map<int, std::vector<RunRecord>> parts;
    for (const std::string& file : files) {
        Results part = read_results(file);
        if (seen.empty()) {
            whole.matrix = part.matrix;
            whole.shard = {1, part.shard.count};
        } else if (!(part.matrix == whole.matrix)) {
            throw std::runtime_error(file + ": another matrix than " + seen.begin()->second);
        } else if (part.shard.count != whole.shard.count) {
            throw std::runtime_error(file + ": shard " + std::to_string(part.shard.index) + "/" + std::to_string(part.shard.count) +
                                     " of another split than " + seen.begin()->second + " (" + std::to_string(whole.shard.count) + " shards)");
        }
        // try_emplace leaves an existing entry alone, so on a repeat it->second still names the
        // earlier file.
        if (auto [it, fresh] = seen.try_emplace(part.shard.index, file); !fresh)
            throw std::runtime_error(file + ": shard " + std::to_string(part.shard.index) + "/" + std::to_string(part.shard.count) +
                                     " again (also in " + it->second + ")");
        // Rebuilds what this shard should hold and compares run by run, because the runs are later
        // placed by position alone. The sizes are compared first so that the loop cannot index
        // past the end.
        const auto expected = plan(part.matrix, part.shard);
        if (part.runs.size() != expected.size())
            throw std::runtime_error(file + ": has " + std::to_string(part.runs.size()) + " runs, its shard has " + std::to_string(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            if (!(part.runs[i].planned == expected[i])) throw std::runtime_error(file + ": run " + std::to_string(i) + " is not of its shard");
        // insert keeps what is there, so when several files have a map of the same scene, the
        // first file's is used.
        whole.maps.insert(part.maps.begin(), part.maps.end());
        parts[part.shard.index] = std::move(part.runs);
    }
    std::string missing;
    int unnamed = 0;  // past the first few
    // Names are added until the text reaches 100 characters, and further gaps are only counted.
    // With shards 2 and 4 of 4 absent the text is "2/4, 4/4".
    for (int i = 1; i <= whole.shard.count; ++i) {
        if (seen.count(i)) continue;
        if (missing.size() < 100) missing += (missing.empty() ? "" : ", ") + std::to_string(i) + "/" + std::to_string(whole.shard.count);
        else ++unnamed;
    }
    if (unnamed) missing += " and " + std::to_string(unnamed) + " more";
    if (!missing.empty()) throw std::runtime_error("shard " + missing + " missing from the files given");
    // Back into the matrix's own order: the j-th run of shard i is run (i - 1) + j * count.
    const size_t count = static_cast<size_t>(whole.shard.count);
    // Every slot gets filled, since all shards are present with their planned sizes. With 3
    // shards, shard 2 supplies runs 1, 4, 7: its run j = 1 goes to (2 - 1) + 1 * 3 = 4.
    whole.runs.resize(static_cast<size_t>(run_count(whole.matrix)));
    for (auto& [index, runs] : parts)
        for (size_t j = 0; j < runs.size(); ++j) whole.runs[static_cast<size_t>(index - 1) + j * count] = std::move(runs[j]);
    // The result now counts as an unsplit playtest, so once written it can be read or merged like
    // one.
    whole.shard = {1, 1};
    return whole;
}

}  // namespace brawl::playtest
