// animators/*.json: one animator controller per file, named after the file.
#include "runtime/content/reading.h"

namespace fs = std::filesystem;

namespace engine {

// With `now` each file is parsed here; otherwise only its path is kept, and animator() parses it
// when the name is first asked for.
void Content::read_animators(const fs::path& folder, bool now) {
    for (auto& p : reading::json_files_in(folder)) {
        const std::string name = p.stem().string();
        if (now) animators_[name] = parse_animator_controller(file_text(p), p.string(), name);
        else animator_files_[name] = p;
    }
}

std::shared_ptr<AnimatorController> Content::animator(std::string_view name) const {
    // Held across lookup, parse and store, because this const method changes both maps.
    std::lock_guard lock(later_);
    if (auto it = animators_.find(name); it != animators_.end()) return it->second;
    auto file = animator_files_.find(name);
    if (file == animator_files_.end()) return nullptr;
    auto controller = parse_animator_controller(file_text(file->second), file->second.string(), file->first);
    animators_.emplace(file->first, controller);
    // Erased last: `file` supplies the key above, and a parse that throws leaves the entry for
    // another try.
    animator_files_.erase(file);
    return controller;
}

}  // namespace engine
