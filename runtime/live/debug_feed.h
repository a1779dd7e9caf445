#pragma once
// What a page's debug overlays need of the server, sent only to a page that asks: the navigation
// mesh's triangles (once, and again after each scene load), each agent's path and target, and
// watched fields ("Type.field") of every active component of that type, after each frame.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/registry.h"
#include "runtime/live/messages.h"
#include "runtime/live/view.h"

namespace engine::live {

// The `navmesh` message: the walkable surface of the scene's mesh as indexed triangles.
json navmesh_json(Runtime& rt);
// Each agent with a path: {"id", "path": [its position, the corners, the end], "target"}.
json paths_json(Runtime& rt);

class DebugFeed {
public:
    // Takes what a `debug` message asks for; empty, or why it is refused (an unknown type or
    // field), leaving everything as it was.
    std::string ask(const Message& m);
    // The messages due after this frame.
    std::vector<json> due(Runtime& rt);

private:
    struct Watch {
        const TypeInfo* type = nullptr;
        const FieldInfo* field = nullptr;
        std::string name;  // "Type.field"
    };
    json watched_json();
    // Which watches a component type answers (itself or a type built on the watched one), worked
    // out once per type: the registry's base lookups are too slow for every component each frame.
    const std::vector<size_t>& watches_of(const TypeInfo& type);

    bool navmesh_ = false, paths_ = false;
    int64_t navmesh_sent_for_ = -1;  // the scene load it was sent after; -1 sends it now
    std::vector<Watch> watches_;
    std::unordered_map<const TypeInfo*, std::vector<size_t>> matching_;
};

}  // namespace engine::live
