#pragma once
// A playtest's results file: the matrix, the shard it covers, the raw runs, their aggregates and
// the level maps the report draws. Shard files of one matrix merge into the results of the whole.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/playtest/matrix.h"
#include "app/playtest/run.h"
#include "runtime/content/content.h"

namespace brawl::playtest {

// A level seen from above: the ground-plane rectangles (min x, min z, max x, max z) of its solid colliders.
using LevelMap = std::vector<glm::vec4>;

struct Results {
    Matrix matrix;
    Shard shard;
    std::vector<RunRecord> runs;
    std::map<std::string, LevelMap> maps;
};

// The version of the results file; files of another version do not merge.
inline constexpr const char* results_format = "brawl-playtest/1";

// Loads the scene in `data_dir` (fresh) and reads its solid colliders after the first frame.
LevelMap map_of(std::shared_ptr<const engine::Content> content, const std::string& scene, const std::string& data_dir);

nlohmann::json to_json(const Results& r);  // with the aggregates
nlohmann::json to_json(const std::map<std::string, LevelMap>& maps);
// The maps of a results file, of scenes among `scenes`; throws std::runtime_error saying what is wrong.
std::map<std::string, LevelMap> maps_from_json(const nlohmann::json& j, const std::vector<std::string>& scenes);
// Reads a results file; throws std::runtime_error with a message that names the file.
Results read_results(const std::string& file);
// Merges the shard files of one matrix; every shard must be there once. Throws
// std::runtime_error naming the file at fault.
Results merge(const std::vector<std::string>& files);

}  // namespace brawl::playtest
