// Finds over the running scenes: by path, name, tag and component type, in the order a walk of
// the scenes from the roots meets objects.
#include "runtime/runtime.h"

#include <algorithm>

namespace engine {

// Lists an object's own components before those of its children. Inactive objects and disabled
// components are included. The pointers do not own anything, so the list must not be kept across a
// destruction.
std::vector<Component*> Runtime::live_components() const {
    std::vector<Component*> out;
    // A lambda cannot name itself, so it receives itself as `self` in order to recurse.
    auto walk = [&](auto& self, const GameObject& o) -> void {
        for (auto& c : o.components_) out.push_back(c.get());
        for (Transform* child : o.transform_.children_) self(self, child->game_object());
    };
    for (GameObject* r : roots_) walk(walk, *r);
    return out;
}

// "A/B/C" splits into the root name "A" and the rest "B/C", which find_child resolves. Roots may
// share a name, so one that lacks the rest does not end the search.
GameObject* Runtime::find_by_path(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The first object, depth first through the roots in order, that passes `match`; inactive
// subtrees are skipped when active_only.
template <class Match> static GameObject* find_first(const std::vector<GameObject*>& roots, bool active_only, Match match) {
    auto walk = [&](auto& self, GameObject& o) -> GameObject* {
        // The object's own flag is enough, as the walk comes down through parents that have
        // already passed this test.
        if (active_only && !o.active_self()) return nullptr;
        if (match(o)) return &o;
        for (Transform* child : o.transform().children())
            if (GameObject* found = self(self, child->game_object())) return found;
        return nullptr;
    };
    for (GameObject* r : roots)
        if (GameObject* found = walk(walk, *r)) return found;
    return nullptr;
}

// Builds a sort key from the placed_ values, root first; the climb collects them leaf first, hence
// the reverse. A parent's key is a prefix of its child's and sorts before it: {3} < {3, 1} < {4}.
// This equals walk order as long as placed_ rises along siblings and roots.
void Runtime::placements(const GameObject& o, std::vector<uint64_t>& out) {
    out.clear();
    for (const Transform* t = &o.transform_; t; t = t->parent_) out.push_back(t->placed_);
    std::reverse(out.begin(), out.end());
}

// Starts from the tag index instead of walking the scenes, drops objects that are not active in
// the hierarchy, and sorts the rest by placement.
std::vector<GameObject*> Runtime::tagged_in_walk_order(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second)
        if (o->active_in_hierarchy()) out.push_back(o);
    if (out.size() < 2) return out;
    // Keys are built once per object, so that the sort does not climb the parents at each
    // comparison.
    std::vector<std::pair<std::vector<uint64_t>, GameObject*>> keyed(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        placements(*out[i], keyed[i].first);
        keyed[i].second = out[i];
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    return out;
}

// Gives the object that tagged_in_walk_order would put first, but in one pass that keeps the
// smallest key and sorts nothing.
GameObject* Runtime::find_with_tag(std::string_view tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    GameObject* first = nullptr;
    std::vector<uint64_t> best, key;
    for (GameObject* o : it->second) {
        if (!o->active_in_hierarchy()) continue;
        placements(*o, key);
        if (!first || key < best) {
            first = o;
            // Swapping hands the old buffer back to `key`, where placements clears and reuses it.
            std::swap(best, key);
        }
    }
    return first;
}

GameObject* Runtime::find_by_name(std::string_view name, bool active_only) const {
    return find_first(roots_, active_only, [&](const GameObject& o) { return o.name() == name; });
}

std::vector<GameObject*> Runtime::find_all_with_tag(std::string_view tag) const { return tagged_in_walk_order(tag); }

// The full component list is built before the first comparison, so even an early match costs a
// walk of all scenes.
Component* Runtime::find_component(std::string_view type, bool include_inactive) const {
    for (Component* c : live_components())
        if (c->type().name == type && (include_inactive || c->is_active_and_enabled())) return c;
    return nullptr;
}

}  // namespace engine
