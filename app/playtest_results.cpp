/*
 * Writes, reads and merges results files, and draws a level's map from its colliders. to_json
 * works the aggregates out from the runs each time, and read_results does not read them back, so
 * after a merge they are made anew from the full set of runs. merge checks each file against the
 * matrix before it takes the runs over, as their place in the whole follows from position alone.
 */
#include "app/playtest_results.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/playtest_stats.h"
#include "engine/physics.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace brawl::playtest {

LevelMap map_of(std::shared_ptr<const engine::Content> content, const std::string& scene, const std::string& data_dir) {
    engine::Scenario scenario;
    scenario.scene = scene;
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    engine::Session session(content, scenario, data_dir, nullptr);
    session.start();
    // One frame is run before the colliders are read, with no player input and no trace.
    session.runtime().frame();
    LevelMap map;
    for (engine::Component* c : session.runtime().live_components()) {
        auto* col = dynamic_cast<engine::Collider*>(c);
        // Triggers do not block anyone, and inactive objects are not there at the start, so
        // neither belongs on a map of solid things.
        if (!col || col->is_trigger() || !col->game_object().active_in_hierarchy() || col->shape == engine::ColliderShape::Plane) continue;
        const engine::Bounds b = col->bounds();
        // Only a collider without size in both directions is dropped; a wall that is flat in one
        // of them stays.
        if (b.extents.x <= 0 && b.extents.z <= 0) continue;
        // The ground the hero walks on would hide everything standing on it.
        if (b.max().y < 0.5f && b.extents.x * b.extents.z > 100.0f) continue;
        map.push_back({b.min().x, b.min().z, b.max().x, b.max().z});
    }
    session.finish();
    return map;
}

nlohmann::json to_json(const Results& r) {
    nlohmann::json runs = nlohmann::json::array(), aggregates = nlohmann::json::array(), maps = nlohmann::json::object();
    for (const RunRecord& run : r.runs) runs.push_back(to_json(run));
    for (const Aggregate& a : aggregate(r.runs)) aggregates.push_back(to_json(a));
    for (const auto& [scene, boxes] : r.maps) {
        nlohmann::json list = nlohmann::json::array();
        for (const glm::vec4& b : boxes) list.push_back({b.x, b.y, b.z, b.w});
        maps[scene] = list;
    }
    return {{"format", results_format}, {"matrix", to_json(r.matrix)}, {"shard", {r.shard.index, r.shard.count}},
            {"runs", runs},             {"aggregates", aggregates},   {"maps", maps}};
}

Results read_results(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    std::stringstream text;
    // An empty file leaves `text` empty, which the parser then reports as not being a JSON
    // document.
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file + ": not a JSON document (" + e.what() + ")");
    }
    if (!j.is_object() || !j.contains("format")) throw std::runtime_error(file + ": not a playtest results file (no \"format\")");
    // Checked before the other fields are read, so a file of another version is reported as such
    // and not as one with a broken field.
    if (j["format"] != results_format)
        throw std::runtime_error(file + ": written by another version (" + j["format"].dump() + ", this is \"" + results_format + "\")");
    Results r;
    // Messages grow outwards: a field's error gets the run's number and then the file's name, as
    // in "a.json: run 3: a run has no "seed"". The JSON library's exceptions do not derive from
    // std::runtime_error, so they need a handler of their own.
    try {
        r.matrix = matrix_from_json(j.at("matrix"));
        r.shard = {j.at("shard").at(0).get<int>(), j.at("shard").at(1).get<int>()};
        // Shards count from 1, so 3 of 3 is the last one and 0 of 3 is refused.
        if (r.shard.count < 1 || r.shard.index < 1 || r.shard.index > r.shard.count) throw std::runtime_error("its \"shard\" is out of range");
        const auto& runs = j.at("runs");
        for (size_t i = 0; i < runs.size(); ++i) {
            try {
                r.runs.push_back(record_from_json(runs[i]));
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("run " + std::to_string(i) + ": " + e.what());
            }
        }
        for (const auto& [scene, boxes] : j.at("maps").items())
            for (const auto& b : boxes) r.maps[scene].push_back({b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()});
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    return r;
}

Results merge(const std::vector<std::string>& files) {
    if (files.empty()) throw std::runtime_error("no results files to merge");
    Results whole;
    std::map<int, std::string> seen;  // shard index -> file
    std::map<int, std::vector<RunRecord>> parts;
    for (const std::string& file : files) {
        Results part = read_results(file);
        // The first file sets the matrix and the number of shards that the others must share.
        if (seen.empty()) {
            whole.matrix = part.matrix;
            whole.shard = {1, part.shard.count};
        } else if (!(part.matrix == whole.matrix)) {
            throw std::runtime_error(file + ": another matrix than " + seen.begin()->second);
        } else if (part.shard.count != whole.shard.count) {
            throw std::runtime_error(file + ": shard " + std::to_string(part.shard.index) + "/" + std::to_string(part.shard.count) +
                                     " of another split than " + seen.begin()->second + " (" + std::to_string(whole.shard.count) + " shards)");
        }
        if (auto [it, fresh] = seen.try_emplace(part.shard.index, file); !fresh)
            throw std::runtime_error(file + ": shard " + std::to_string(part.shard.index) + "/" + std::to_string(part.shard.count) +
                                     " again (also in " + it->second + ")");
        // The runs must be the shard's planned runs in the planned order, since the final step
        // places them by position without looking at them again.
        const auto expected = slice(expand(part.matrix), part.shard);
        if (part.runs.size() != expected.size())
            throw std::runtime_error(file + ": has " + std::to_string(part.runs.size()) + " runs, its shard has " + std::to_string(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            if (!(part.runs[i].planned == expected[i])) throw std::runtime_error(file + ": run " + std::to_string(i) + " is not of its shard");
        // insert leaves existing keys alone, so for a scene in several shards the map of the file
        // named first is kept.
        whole.maps.insert(part.maps.begin(), part.maps.end());
        parts[part.shard.index] = std::move(part.runs);
    }
    // Missing shards are gathered before throwing, so one message names them all, such as "2/4,
    // 3/4".
    std::string missing;
    for (int i = 1; i <= whole.shard.count; ++i)
        if (!seen.count(i)) missing += (missing.empty() ? "" : ", ") + std::to_string(i) + "/" + std::to_string(whole.shard.count);
    if (!missing.empty()) throw std::runtime_error("shard " + missing + " missing from the files given");
    // Back into the matrix's own order: the j-th run of shard i is run (i - 1) + j * count.
    const size_t count = static_cast<size_t>(whole.shard.count);
    whole.runs.resize(expand(whole.matrix).size());
    // With 3 shards, the second run (j = 1) of shard 2 goes to (2 - 1) + 1 * 3 = 4. For 7 runs
    // shard 1 fills 0, 3 and 6, shard 2 fills 1 and 4, and shard 3 fills 2 and 5.
    for (auto& [index, runs] : parts)
        for (size_t j = 0; j < runs.size(); ++j) whole.runs[static_cast<size_t>(index - 1) + j * count] = std::move(runs[j]);
    // Until here the shard held the split's count, which the steps above need. The merged results
    // now cover the whole matrix, as a single shard does.
    whole.shard = {1, 1};
    return whole;
}

}  // namespace brawl::playtest
