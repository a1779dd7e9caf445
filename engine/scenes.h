#pragma once
// Scene loading by name or build index. A load happens at the end of the frame that asked.
#include <string>
#include <string_view>

namespace engine {

// An asynchronous load in flight; a stepped task can wait for it (wait_for).
class SceneLoad {
public:
    bool done() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class Runtime;
    bool done_ = false;
};

namespace scenes {
void load(std::string_view name);
void load(int build_index);
// The load completes at the end of this frame like load(); the returned operation then reports
// done. It lives until the frame after it completed.
const SceneLoad& load_async(std::string_view name);
const SceneLoad& load_async(int build_index);
std::string active_name();
int active_index();
int build_count();
// Build index of a scene name, -1 when not in the build list.
int index_of(std::string_view name);
}  // namespace scenes

}  // namespace engine
