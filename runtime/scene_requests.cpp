/*
 * Lets code without a runtime in hand ask for scene changes and query the build list. Each
 * function goes to Runtime::current(), and names are turned into build indices through the
 * content. A load is only recorded here; the scenes are swapped at the end of the frame.
 */
#include "engine/scenes.h"

#include "engine/log.h"
#include "runtime/content/content.h"
#include "runtime/runtime.h"

namespace engine::scenes {

// An unknown name is logged and leaves any load already requested in place.
void load(std::string_view name) {
    Runtime& rt = Runtime::current();
    const int index = rt.content().index_of(name);
    if (index < 0) {
        log::error("no scene named '" + std::string(name) + "' in the build list");
        return;
    }
    rt.request_load(index);
}
void load(int build_index) { Runtime::current().request_load(build_index); }
const SceneLoad& load_async(std::string_view name) {
    Runtime& rt = Runtime::current();
    const int index = rt.content().index_of(name);
    if (index < 0) log::error("no scene named '" + std::string(name) + "' in the build list");
    return rt.request_load_async(index);
}
const SceneLoad& load_async(int build_index) { return Runtime::current().request_load_async(build_index); }
std::string active_name() { return Runtime::current().active_scene_name(); }
int active_index() { return Runtime::current().active_scene_index(); }
int build_count() { return static_cast<int>(Runtime::current().content().build().size()); }
int index_of(std::string_view name) { return Runtime::current().content().index_of(name); }

}  // namespace engine::scenes
