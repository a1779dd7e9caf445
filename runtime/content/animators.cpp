// animators/*.json: one animator controller per file, named after the file.
#include "runtime/content/reading.h"

namespace fs = std::filesystem;

namespace engine {

void Content::read_animators(const fs::path& folder) {
    for (auto& p : reading::json_files_in(folder)) {
        const std::string name = p.stem().string();
        animators_[name] = parse_animator_controller(reading::read_text(p), p.string(), name);
    }
}

}  // namespace engine
