/*
 * Builds the debug messages for one page from what it asked for. ask() checks a request and stores
 * it; due() then reads the running game after a frame and returns the messages to send, possibly
 * none. Watched fields are matched to component types through a cache that holds indices into
 * watches_, so the two must change together.
 */
#include "runtime/live/debug_feed.h"

#include "engine/navigation.h"
#include "runtime/live/ids.h"
#include "runtime/live/inspect.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/runtime.h"

namespace engine::live {

// Vertices are flattened to three numbers each, while the triangles index whole vertices: index 2
// means numbers 6, 7 and 8 of "verts".
json navmesh_json(Runtime& rt) {
    const backend::nav::MeshTriangles mesh = backend::nav::mesh_triangles(rt.navigation().world().mesh());
    json verts = json::array();
    for (const glm::vec3& v : mesh.vertices)
        for (int i = 0; i < 3; ++i) verts.push_back(round3(v[i]));
    return {{"t", "navmesh"}, {"scene", rt.active_scene_name()}, {"verts", std::move(verts)}, {"tris", mesh.indices}};
}

// Agents that are inactive or have no path corners are left out.
json paths_json(Runtime& rt) {
    NavigationSystem& nav = rt.navigation();
    json out = json::array();
    for (NavMeshAgent* agent : nav.agents()) {
        if (!agent->is_active_and_enabled()) continue;
        const std::vector<glm::vec3> corners = nav.world().path_corners(nav.handle_of(*agent));
        if (corners.empty()) continue;
        json path = json::array();
        for (const glm::vec3& p : corners) path.push_back(vec_json(p));
        out.push_back({{"id", id_of(agent->game_object())}, {"path", std::move(path)}, {"target", vec_json(agent->destination())}});
    }
    return out;
}

std::string DebugFeed::ask(const Message& m) {
    // Collected aside and swapped in after the last name passes, so a bad name leaves the old
    // watches alone. An empty list of fields clears them.
    std::vector<Watch> watches;
    if (m.fields) {
        for (const std::string& name : *m.fields) {
            // Splits at the first dot: "A.b.c" asks for field "b.c" of type "A".
            const size_t dot = name.find('.');
            const TypeInfo* type = dot == std::string::npos ? nullptr : Registry::get().find(std::string_view(name).substr(0, dot));
            if (!type) return "debug: no component type in '" + name + "' (expected \"Type.field\")";
            const FieldInfo* field = type->find_field(std::string_view(name).substr(dot + 1));
            if (!field) return "debug: component type '" + type->name + "' has no field '" + name.substr(dot + 1) + "'";
            watches.push_back({type, field, name});
        }
        watches_ = std::move(watches);
        // The cached indices refer to the list just replaced.
        matching_.clear();
    }
    if (m.navmesh) {
        navmesh_ = *m.navmesh;
        // Asking again sends the mesh again, even if the scene has not changed.
        navmesh_sent_for_ = -1;
    }
    if (m.paths) paths_ = *m.paths;
    return {};
}

const std::vector<size_t>& DebugFeed::watches_of(const TypeInfo& type) {
    auto [it, fresh] = matching_.try_emplace(&type);
    // A type that matches nothing is cached too, as an empty list, so it is not looked up again.
    if (fresh)
        for (size_t i = 0; i < watches_.size(); ++i)
            if (&type == watches_[i].type || type.is_a(*watches_[i].type->cpp)) it->second.push_back(i);
    return it->second;
}

// One [object id, "Type.field", value] entry per watch and active component.
json DebugFeed::watched_json() {
    json out = json::array();
    for (Component* c : all_components()) {
        const std::vector<size_t>& watches = watches_of(c->type());
        if (watches.empty() || !c->game_object().active_in_hierarchy()) continue;
        for (size_t i : watches)
            out.push_back({id_of(c->game_object()), watches_[i].name, field_json(*watches_[i].field, *c)["value"]});
    }
    return out;
}

std::vector<json> DebugFeed::due(Runtime& rt) {
    std::vector<json> out;
    // The count of scene loads, not the scene's name, decides, so reloading the same scene sends
    // the mesh again.
    if (navmesh_ && navmesh_sent_for_ != rt.scene_loads()) {
        navmesh_sent_for_ = rt.scene_loads();
        out.push_back(navmesh_json(rt));
    }
    if (!paths_ && watches_.empty()) return out;
    json d = {{"t", "debug"}, {"f", rt.frame_count()}};
    if (paths_) d["paths"] = paths_json(rt);
    if (!watches_.empty()) d["fields"] = watched_json();
    out.push_back(std::move(d));
    return out;
}

}  // namespace engine::live
