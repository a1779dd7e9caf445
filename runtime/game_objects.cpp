// Scene objects and components as the game sees them; structure and lifecycle go through
// the runtime so that every change keeps the frame loop's lists right.
#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "runtime/runtime.h"

namespace engine {

// ---- Component ----

uint32_t detail::next_lookup_type_id() {
    // Ids count up from 0 in the order of the calls, so they can differ between runs and must not
    // be saved.
    static uint32_t next = 0;
    return next++;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

// Setting the same value again does nothing, so the runtime hears of real changes alone. The flag
// is stored before the call, which lets the runtime read the new state; without a runtime just the
// flag changes.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (auto* rt = Runtime::current_or_null()) rt->component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const { return enabled_ && owner_->active_in_hierarchy(); }

// A single call is scheduled as a repeating one with a period of 0.
void Component::invoke(std::string_view operation, float seconds) { invoke_repeating(operation, seconds, 0.0f); }

// The operation is looked up by name on the component's type and must take no argument. Otherwise
// an error is logged and nothing is scheduled.
void Component::invoke_repeating(std::string_view operation, float delay, float period) {
    const OpInfo* op = type_->find_op(operation);
    if (!op || op->arg != ArgKind::None) {
        log::error("delayed call of an unknown operation " + type_->name + "." + std::string(operation));
        return;
    }
    Runtime& rt = Runtime::current();
    // A negative delay counts as 0. At game time 10, a delay of 1.5 is due at 11.5 and a delay of
    // -2 at 10.
    rt.scheduler().invoke(*this, *op, rt.game_time() + std::max(0.0f, delay), period);
}

void Component::cancel_invoke() { Runtime::current().scheduler().cancel_invokes(*this, ""); }
void Component::cancel_invoke(std::string_view operation) { Runtime::current().scheduler().cancel_invokes(*this, operation); }
bool Component::is_invoking(std::string_view operation) const {
    return Runtime::current().scheduler().is_invoking(*this, operation);
}
void Component::stop_all_tasks() { Runtime::current().scheduler().stop_all_of(*this); }

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components first: their destructors may still look at the object.
    while (!components_.empty()) components_.pop_back();
}

// For an object in the world the change goes through the runtime, which finds objects by an index
// of tags; this branch leaves tag_ itself to tag_changed. Outside the world, or once destruction
// is pending, the field alone is set.
void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    if (in_world_ && !destroy_pending_) Runtime::current().tag_changed(*this, std::move(tag));
    else tag_ = std::move(tag);
}

// A layer outside 0..31 is ignored without an error, and the old one stays.
void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31 || layer == layer_) return;
    layer_ = layer;
    if (in_world_) Runtime::current().layer_changed(*this);
}

// Climbs from the object to its root, so one inactive ancestor is enough to make an active child
// count as inactive.
bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (!o->active_self_) return false;
    return true;
}

// The flag is stored first because hierarchy_changed has to see the new state. An object outside
// the world just keeps the flag.
void GameObject::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    if (!in_world_) return;
    Runtime& rt = Runtime::current();
    // The trace entry comes before anything that the hierarchy change sets off, so the trace shows
    // the cause first.
    rt.trace_active(*this, on);
    rt.hierarchy_changed(*this);
}

// A move can change whether the object is active, as when it goes from an active parent to an
// inactive one. It is therefore reported as a hierarchy change too, after the runtime has taken
// note of the new place.
void GameObject::on_parent_changed() {
    if (!in_world_) return;
    Runtime& rt = Runtime::current();
    rt.reparented(*this);
    rt.hierarchy_changed(*this);
}

// Null for a root object, which is what ends the climbing loops in active_in_hierarchy and path.
GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->game_object() : nullptr;
}

GameObject& GameObject::root() { return transform_.root().game_object(); }

// Built from the leaf upwards by putting each parent's name in front: "C", then "B/C", then
// "A/B/C".
std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

// Without a runtime the mark goes directly on the root of the tree, whichever object in it was
// asked.
void GameObject::dont_destroy_on_load() {
    if (auto* rt = Runtime::current_or_null()) rt->dont_destroy_on_load(*this);
    else root().survives_load_ = true;
}

// Returns a reference and so has no null to give: an unregistered type throws std::logic_error
// instead.
Component& GameObject::add_component_by_type(const std::type_info& type) {
    const TypeInfo* info = Registry::get().find(type);
    if (!info) throw std::logic_error(std::string("component type not registered: ") + type.name());
    return Runtime::current().add_component(*this, *info);
}

// With several components of the type, the first in the object's own list is returned.
Component* GameObject::get_component_by_name(std::string_view type_name) const {
    for (auto& c : components_)
        if (c->type().name == type_name) return c.get();
    return nullptr;
}

// The path is relative, so this object's own name is not part of it. Siblings may share a name:
// for "A/B" with two children called A, the second is tried when the first has no B. Inactive
// children are found too.
GameObject* GameObject::find_child(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : transform_.children()) {
        GameObject& c = child->game_object();
        if (c.name_ != head) continue;
        if (slash == std::string_view::npos) return &c;
        if (GameObject* found = c.find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---- scene-wide functions ----

GameObject* find_with_tag(std::string_view tag) { return Runtime::current().find_with_tag(tag); }
std::vector<GameObject*> find_all_with_tag(std::string_view tag) { return Runtime::current().find_all_with_tag(tag); }

// A slash makes the text a path from a root; without one it is a name looked for at any depth. The
// path search takes its first match and then tests whether it is active, while the name search
// skips inactive subtrees as it goes.
GameObject* find(std::string_view path_or_name) {
    Runtime& rt = Runtime::current();
    if (path_or_name.find('/') != std::string_view::npos) {
        GameObject* o = rt.find_by_path(path_or_name);
        return o && o->active_in_hierarchy() ? o : nullptr;
    }
    return rt.find_by_name(path_or_name, true);
}

Component* find_component_by_type_name(std::string_view type_name, bool include_inactive) {
    return Runtime::current().find_component(type_name, include_inactive);
}

std::vector<Component*> all_components() { return Runtime::current().live_components(); }

// Of the template just the name is passed on; the runtime makes the objects from that.
GameObject* instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    return Runtime::current().instantiate_template(tmpl.name, position, rotation, parent);
}

GameObject* instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    return Runtime::current().copy_object(original, position, rotation, parent);
}

GameObject* create_object(std::string name, Transform* parent) {
    return Runtime::current().create_object(std::move(name), parent);
}

// Nothing is deleted here: both overloads hand the pointer and the delay to destroy_later.
void destroy(GameObject* obj, float seconds) { Runtime::current().destroy_later(obj, seconds); }
void destroy(Component* component, float seconds) { Runtime::current().destroy_later(component, seconds); }

}  // namespace engine
