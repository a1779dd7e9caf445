// build.json, the scene names in build order, and each scene's file scenes/NAME.json.
#include <cctype>
#include <cstdio>

#include "runtime/content/object_files.h"
#include "runtime/content/reading.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {

// A scene name becomes the file name scenes/NAME.json, so it may not leave that folder or hold
// what a file name cannot; what is wrong with it, or "" when it is a usable name.
constexpr size_t longest_scene_name = 200;

// Reports the first problem found, in a fixed order. Length is counted in bytes, not in visible
// characters.
std::string scene_name_problem(const std::string& name) {
    if (name.empty()) return "expected a scene name, not an empty string";
    if (name.size() > longest_scene_name)
        return "a scene name of " + std::to_string(name.size()) + " characters is longer than the " +
               std::to_string(longest_scene_name) + " a scene file name allows";
    if (name.find_first_of("/\\") != std::string::npos)
        return "scene name '" + name + "' holds a path separator: a scene is named by its file in scenes/";
    // Dots are allowed by the character check below, so these two names have to be refused on
    // their own.
    if (name == "." || name == "..") return "scene name '" + name + "' names a folder, not a scene";
    for (const char ch : name) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 0x7f.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (std::isalnum(u) || ch == ' ' || ch == '_' || ch == '-' || ch == '.') continue;
        // Just large enough: "byte c3" takes 7 characters plus the terminator.
        char shown[8];
        std::snprintf(shown, sizeof shown, u >= 0x21 && u < 0x7f ? "'%c'" : "byte %02x", u);
        return "scene name holds " + std::string(shown) + ": a scene name holds only letters, digits, spaces, '_', '-' and '.'";
    }
    return "";
}

}  // namespace

// Needs build_ and scene_files_ to be filled at this index already.
SceneDesc Content::read_scene(size_t index) const {
    const fs::path& p = scene_files_[index];
    const json j = file_json(p);
    const Where file(p.string());
    // The order of the tests matters: operator[] on a const json object must not be used with a
    // missing key, so contains comes first.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) file.fail("expected {\"objects\": [...]}");
    reading::expect_keys(j, {"objects"}, file);
    SceneDesc s;
    s.name = build_[index];
    s.file = p.string();
    s.roots = objects_->read_scene_objects(j["objects"], file["objects"]);
    return s;
}

// With `now` each scene is read at once; otherwise its slot stays empty until scene() asks for it.
// Names and file existence are checked in both cases.
void Content::read_build(const fs::path& folder, bool now) {
    const fs::path p = folder / "build.json";
    const json j = file_json(p);
    const Where file(p.string());
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        file.fail("expected {\"scenes\": [scene names in build order]}");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& n = j["scenes"][i];
        const Where at = file["scenes"][i];
        if (!n.is_string()) at.fail("expected a scene name");
        const std::string name = n.get<std::string>();
        if (const std::string problem = scene_name_problem(name); !problem.empty()) at.fail(problem);
        // build_ holds just the names accepted so far, so this finds an earlier entry with the
        // same name.
        if (index_of(name) >= 0) at.fail("scene '" + name + "' is listed twice");
        const fs::path scene_path = folder / "scenes" / (name + ".json");
        if (!fs::exists(scene_path)) at.fail("no scene file " + scene_path.string());
        // The three lists grow together, so one index serves them all. This has to happen before
        // read_scene(i), which looks up the name and path by that index.
        build_.push_back(name);
        scene_files_.push_back(scene_path);
        scenes_.emplace_back();
        if (now) scenes_.back() = read_scene(i);
    }
}

// Reads the scene on first use and keeps it for later calls. The lock is held while reading, so
// two threads cannot both fill the slot. If reading throws, the slot stays empty and the next call
// tries again. A negative index turns into a huge size_t, which makes at() throw
// std::out_of_range.
const SceneDesc& Content::scene(int index) const {
    std::lock_guard lock(later_);
    auto& s = scenes_.at(static_cast<size_t>(index));
    if (!s) s = read_scene(static_cast<size_t>(index));
    return *s;
}

}  // namespace engine
