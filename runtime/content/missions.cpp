/*
 * level_missions walks a scene's object trees depth first and carries one optional result through
 * collect, where each controller found can only narrow the set of indices. The query methods read
 * that finished result, and game_missions repeats the walk for every scene of the build list. The
 * intersection and the binary search both rely on the types' mission lists being in ascending
 * order.
 */
#include "runtime/content/missions.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// The indices a placed controller sets up: its type's, cut to the length of its per-mission list
// as the content gives it (not given: the field's default, an empty list).
std::vector<int> set_up_by(const ComponentDesc& c) {
    std::vector<int> indices = c.type->missions;
    if (c.type->mission_list.empty()) return indices;
    // Stays 0 for a value that is not an array too, and then every index is removed.
    size_t entries = 0;
    for (const FieldDesc& f : c.fields)
        if (f.field->name == c.type->mission_list && f.value.is_array()) entries = f.value.size();
    // With indices 0, 1, 2, 6 and three entries, 6 goes. A negative index becomes a huge size_t
    // and goes as well.
    std::erase_if(indices, [&](int i) { return static_cast<size_t>(i) >= entries; });
    return indices;
}

void collect(const ObjectDesc& d, const std::string& parent, const std::string& file, std::optional<LevelMissions>& out) {
    const std::string path = parent.empty() ? d.name : parent + "/" + d.name;
    for (const ComponentDesc& c : d.components) {
        // A type without missions is no controller and must not narrow the result; a controller
        // whose list was cut to nothing does, down to an empty set.
        if (c.type->missions.empty()) continue;
        const std::vector<int> mine = set_up_by(c);
        std::vector<int> both;
        if (out)
            std::set_intersection(out->indices.begin(), out->indices.end(), mine.begin(), mine.end(), std::back_inserter(both));
        // Replaced only when the set shrinks, so on a tie the earlier controller stays named.
        // After 0-2, a controller with 0-3 changes nothing, while one with 1-2 takes over.
        if (!out || both.size() < out->indices.size()) out = LevelMissions{out ? both : mine, c.type->name, path, file};
    }
    for (const ObjectDesc& child : d.children) collect(child, path, file, out);
}

}  // namespace

bool LevelMissions::plays(int mission) const { return std::binary_search(indices.begin(), indices.end(), mission); }

std::string LevelMissions::ranges() const {
    if (indices.empty()) return "none";
    std::vector<std::string> runs;
    for (size_t i = 0; i < indices.size();) {
        size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        // Indices 0, 1, 2, 3, 6 give the runs "0-3" and "6".
        runs.push_back(std::to_string(indices[i]) + (j > i ? "-" + std::to_string(indices[j]) : ""));
        i = j + 1;
    }
    std::string out = runs.front();
    for (size_t i = 1; i < runs.size(); ++i) out += (i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return out;
}

std::string LevelMissions::explain(const std::string& scene) const {
    if (indices.empty()) return scene + " plays no mission: its " + controller + " on " + object + " sets up none (" + file + ")";
    return scene + " plays missions " + ranges() + ": the ones its " + controller + " on " + object + " sets up (" + file + ")";
}

std::optional<LevelMissions> level_missions(const Content& content, int scene) {
    std::optional<LevelMissions> out;
    const SceneDesc& s = content.scene(scene);
    for (const ObjectDesc& root : s.roots) collect(root, "", s.file, out);
    return out;
}

int game_missions(const Content& content) {
    int count = 0;
    // A scene with an empty set is skipped because back() needs an element. Elsewhere back() is
    // the highest index, and adding 1 makes it a count.
    for (size_t i = 0; i < content.build().size(); ++i)
        if (const auto missions = level_missions(content, static_cast<int>(i)); missions && !missions->indices.empty())
            count = std::max(count, missions->indices.back() + 1);
    return count;
}

}  // namespace engine
