// The content as a whole: the order its files are read in, and the lookups the runtime uses.
#include "runtime/content/content.h"

#include "runtime/content/object_files.h"
#include "runtime/content/reading.h"

namespace fs = std::filesystem;

namespace engine {

// Both are defined here because the header only declares ObjectReader, and destroying the
// unique_ptr that holds it needs the complete type.
Content::Content() = default;
Content::~Content() = default;

// Settings come first (objects name layers), then assets and animator controllers (fields name
// them), then templates (scenes place them), then the build list and its scenes.
std::shared_ptr<Content> Content::load(const std::string& root, const std::string& check_stamps) {
    auto c = std::make_shared<Content>();
    c->root_ = root;
    if (!fs::is_directory(root)) throw ContentError(root, "", "no content folder here");
    const fs::path folder(root);
    const CheckStamps stamps(check_stamps);
    // Taken before any content is parsed, so the bytes that get checked are the bytes that were
    // hashed.
    c->snapshot_ = stamps.snapshot(folder);
    // Everything is read now unless a snapshot exists and has a stamp.
    const bool all = !c->snapshot_ || !stamps.vouches_for(*c->snapshot_);
    if (fs::exists(folder / "settings.json")) c->read_settings(folder / "settings.json");
    for (auto& p : reading::json_files_in(folder / "assets")) c->read_assets(p);
    c->read_animators(folder / "animators", all);
    // Made even when the templates are left for later, because find_template and template_names go
    // through it.
    c->objects_ = std::make_unique<ObjectReader>(*c, folder / "templates", c->templates_);
    if (all) c->objects_->read_templates();
    c->read_build(folder, all);
    if (all && c->snapshot_) {
        // Reached only when no reader above threw, so a stamp stands for a complete pass. A
        // vouched-for load skips this block and keeps its snapshot for the later reads.
        stamps.stamp(*c->snapshot_);
        c->snapshot_.reset();  // everything is read
    }
    return c;
}

// Falls back to the disk when there is no snapshot or the path is not in it.
std::string Content::file_text(const fs::path& p) const {
    if (snapshot_)
        if (auto it = snapshot_->bytes.find(p.lexically_normal().string()); it != snapshot_->bytes.end()) return it->second;
    return reading::read_text(p);
}

nlohmann::json Content::file_json(const fs::path& p) const { return reading::json_of_text(file_text(p), p); }

// Returns the position in the build list, the first one if a name is repeated, or -1 when it is
// not there.
int Content::index_of(std::string_view scene) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

const ObjectDesc* Content::find_template(std::string_view name) const {
    // Asking for a template may be what first reads it, which changes shared maps even in a const
    // method.
    std::lock_guard lock(later_);
    return objects_->template_named(name);
}

std::vector<std::string> Content::template_names() const { return objects_->template_names(); }

// An unknown key and a key set to an empty text look the same to the caller.
std::string Content::setting(std::string_view key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? std::string() : it->second;
}

// Gives a null pointer for an unknown name. The maps compare with std::less<>, so a string_view is
// looked up without building a string.
template <class M> static auto lookup(const M& m, std::string_view name) -> typename M::mapped_type {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> Content::clip(std::string_view n) const { return lookup(clips_, n); }
std::shared_ptr<Material> Content::material(std::string_view n) const { return lookup(materials_, n); }
std::shared_ptr<Texture> Content::texture(std::string_view n) const { return lookup(textures_, n); }
std::shared_ptr<Sprite> Content::sprite(std::string_view n) const { return lookup(sprites_, n); }
std::shared_ptr<Mesh> Content::mesh(std::string_view n) const { return lookup(meshes_, n); }
std::shared_ptr<Avatar> Content::avatar(std::string_view n) const { return lookup(avatars_, n); }

}  // namespace engine
