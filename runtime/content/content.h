#pragma once
// The game's content, parsed and checked as a whole before anything runs: build list,
// scenes, templates, assets, animator controllers and settings. A bad file is reported with
// its path, the JSON location and what was expected, and nothing of it is used.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "runtime/content/checked.h"
#include "runtime/content/where.h"

namespace engine {

struct FieldDesc {
    const FieldInfo* field = nullptr;
    nlohmann::json value;   // checked against the field's kind
    int levels_out = 0;     // paths resolve this many enclosing template roots further out
    // Where the value was written: the content file and the JSON pointer of the value in it
    // (a template's file for a value its instances keep, a scene's for an override).
    std::string file;
    std::string pointer;
};

struct BindingDesc {
    std::string target;     // object path; "" is the button's own object
    int levels_out = 0;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    OpArg arg;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldDesc> fields;
    std::vector<BindingDesc> on_click;  // Button only
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool is_static = false;
    bool template_root = false;  // paths inside are relative to this object
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct SceneDesc {
    std::string name;
    std::string file;
    std::vector<ObjectDesc> roots;
};

class ObjectReader;

class Content {
public:
    // Reads and checks everything under `root`; throws ContentError on the first problem. With a
    // folder of check stamps (checked.h) that vouches for the files as they are, the scenes,
    // templates and animator controllers are read from them when first asked for instead: they
    // passed every check before, so nothing is left unreported.
    static std::shared_ptr<Content> load(const std::string& root, const std::string& check_stamps = {});
    Content();
    ~Content();

    const std::string& root() const { return root_; }
    const std::vector<std::string>& build() const { return build_; }
    int index_of(std::string_view scene) const;
    const SceneDesc& scene(int index) const;
    const ObjectDesc* find_template(std::string_view name) const;
    std::vector<std::string> template_names() const;
    std::string setting(std::string_view key) const;
    const std::array<std::string, 32>& layers() const { return layers_; }
    // Whether the folder has a settings.json, where layers other than the built-in ones are named.
    bool has_settings() const { return has_settings_; }
    const std::vector<std::pair<int, int>>& ignored_layer_pairs() const { return ignored_pairs_; }

    std::shared_ptr<AudioClip> clip(std::string_view name) const;
    std::shared_ptr<Material> material(std::string_view name) const;
    std::shared_ptr<Texture> texture(std::string_view name) const;
    std::shared_ptr<Sprite> sprite(std::string_view name) const;
    std::shared_ptr<Mesh> mesh(std::string_view name) const;
    std::shared_ptr<AnimatorController> animator(std::string_view name) const;
    std::shared_ptr<Avatar> avatar(std::string_view name) const;

    // A file of the folder as this load read it (the bytes it was vouched for by, if it was).
    std::string file_text(const std::filesystem::path& p) const;
    nlohmann::json file_json(const std::filesystem::path& p) const;

private:
    // Each reads one kind of file (settings.cpp, asset_files.cpp, animators.cpp, scene_files.cpp);
    // with `now` false, only what names the files, the rest when first asked for.
    void read_settings(const std::filesystem::path& file);
    void read_assets(const std::filesystem::path& file);
    void read_animators(const std::filesystem::path& folder, bool now);
    void read_build(const std::filesystem::path& folder, bool now);  // and its scenes
    SceneDesc read_scene(size_t index) const;

    std::string root_;
    std::optional<ContentSnapshot> snapshot_;
    // What is read when first asked for, one reader at a time.
    mutable std::recursive_mutex later_;
    std::unique_ptr<ObjectReader> objects_;
    std::vector<std::string> build_;
    std::vector<std::filesystem::path> scene_files_;
    mutable std::vector<std::optional<SceneDesc>> scenes_;
    mutable std::map<std::string, ObjectDesc, std::less<>> templates_;
    mutable std::map<std::string, std::filesystem::path, std::less<>> animator_files_;  // not read yet
    std::map<std::string, std::string, std::less<>> settings_;
    std::array<std::string, 32> layers_{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    bool has_settings_ = false;
    std::vector<std::pair<int, int>> ignored_pairs_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    mutable std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> animators_;
    std::map<std::string, std::shared_ptr<Avatar>, std::less<>> avatars_;
};

// A colour from [r, g, b(, a)] or "#rrggbb(aa)"; none when it is neither.
std::optional<Color> color_from_json(const nlohmann::json& v);

// The argument of a bound or called operation, checked against its kind.
OpArg parse_op_arg(const OpInfo& op, const nlohmann::json& a, const Where& at);

// Parses one animator controller file (the animation system provides it).
std::shared_ptr<AnimatorController> parse_animator_controller(const std::string& text, const std::string& file,
                                                              const std::string& name);

}  // namespace engine
