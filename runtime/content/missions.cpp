/*
 * Works out from a scene's description which mission indices it can play, and words the answer for
 * messages. level_missions walks each root's tree with collect, which merges the indices every
 * controller sets up into one list. That list must stay ascending and free of duplicates, because
 * the lookup and the range text both depend on it.
 */
#include "runtime/content/missions.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// The indices a placed controller sets up: its type's, cut to those its per-mission list as the
// content gives it has an entry for (not given: the field's default, an empty list; a null entry:
// none for that index).
std::vector<int> set_up_by(const ComponentDesc& c) {
    std::vector<int> indices = c.type->missions;
    // A type that names no per-mission list sets up all its indices.
    if (c.type->mission_list.empty()) return indices;
    const nlohmann::json* list = nullptr;
    for (const FieldDesc& f : c.fields)
        if (f.field->name == c.type->mission_list && f.value.is_array()) list = &f.value;
    // With type indices 0 to 3 and a list of [x, null, y], 0 and 2 remain: entry 1 is null and 3
    // lies past the end.
    std::erase_if(indices, [&](int i) {
        const auto at = static_cast<size_t>(i);
        return !list || at >= list->size() || (*list)[at].is_null();
    });
    return indices;
}

void collect(const ObjectDesc& d, const std::string& parent, std::optional<LevelMissions>& out) {
    const std::string path = parent.empty() ? d.name : parent + "/" + d.name;
    for (const ComponentDesc& c : d.components) {
        if (c.type->missions.empty()) continue;
        // Done before the indices are known, so a controller that sets up none still yields a
        // result, unlike a scene without controllers.
        if (!out) out.emplace();
        std::vector<int> both;
        const std::vector<int> mine = set_up_by(c);
        // Both inputs must be sorted; {0, 1, 2} and {2, 3} give {0, 1, 2, 3}. The union goes to a
        // separate vector because its output may not overlap its inputs.
        std::set_union(out->indices.begin(), out->indices.end(), mine.begin(), mine.end(), std::back_inserter(both));
        out->indices = std::move(both);
        out->controllers.push_back(c.type->name + " on " + path);
    }
    for (const ObjectDesc& child : d.children) collect(child, path, out);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string out = items.empty() ? std::string() : items.front();
    for (size_t i = 1; i < items.size(); ++i) out += (i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

}  // namespace

bool LevelMissions::plays(int mission) const { return std::binary_search(indices.begin(), indices.end(), mission); }

std::string LevelMissions::ranges() const {
    if (indices.empty()) return "none";
    std::vector<std::string> runs;
    for (size_t i = 0; i < indices.size();) {
        // j runs to the last index of an unbroken run: 0, 1, 2, 3, 6 gives "0-3" and "6".
        size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        runs.push_back(std::to_string(indices[i]) + (j > i ? "-" + std::to_string(indices[j]) : ""));
        i = j + 1;
    }
    return listed(runs);
}

std::string LevelMissions::explain(const std::string& scene) const {
    const std::string who = listed(controllers);
    const char* verb = controllers.size() > 1 ? " set up" : " sets up";
    if (indices.empty()) return scene + " plays no mission: its " + who + verb + " none (" + file + ")";
    return scene + " plays missions " + ranges() + ": the ones its " + who + verb + " (" + file + ")";
}

std::optional<LevelMissions> level_missions(const Content& content, int scene) {
    std::optional<LevelMissions> out;
    const SceneDesc& s = content.scene(scene);
    for (const ObjectDesc& root : s.roots) collect(root, "", out);
    if (out) out->file = s.file;
    return out;
}

}  // namespace engine
