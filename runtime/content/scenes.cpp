// build.json, the scene names in build order, and each scene's file scenes/NAME.json.
#include "runtime/content/objects.h"
#include "runtime/content/reading.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {

// Takes name and path directly, so it does not depend on the scene being listed yet. A key other
// than "objects" at the top level is refused.
SceneDesc read_scene(const std::string& name, const fs::path& p, ObjectReader& objects) {
    const json j = reading::read_json(p);
    const Where file(p.string());
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) file.fail("expected {\"objects\": [...]}");
    reading::expect_keys(j, {"objects"}, file);
    SceneDesc s;
    s.name = name;
    s.file = p.string();
    s.roots = objects.read_scene_objects(j["objects"], file["objects"]);
    return s;
}

}  // namespace

// Reads every listed scene at once, so an error in any of them ends the whole read. The code after
// each check counts on fail not returning.
void Content::read_build(const fs::path& folder, ObjectReader& objects) {
    const fs::path p = folder / "build.json";
    const json j = reading::read_json(p);
    const Where file(p.string());
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        file.fail("expected {\"scenes\": [scene names in build order]}");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& n = j["scenes"][i];
        const Where at = file["scenes"][i];
        if (!n.is_string()) at.fail("expected a scene name");
        const std::string name = n.get<std::string>();
        // Tested before the name is added, or each scene would find itself.
        if (index_of(name) >= 0) at.fail("scene '" + name + "' is listed twice");
        const fs::path scene_path = folder / "scenes" / (name + ".json");
        if (!fs::exists(scene_path)) at.fail("no scene file " + scene_path.string());
        // Name and description are appended in the same turn, so build_ and scenes_ keep matching
        // indices.
        build_.push_back(name);
        scenes_.push_back(read_scene(name, scene_path, objects));
    }
}

}  // namespace engine
