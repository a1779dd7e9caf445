#pragma once
// Scene objects, components and the weak references that point at them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref.h"
#include "engine/transform.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

using ObjectRef = Ref<GameObject>;

// What a component type is, asked by the C++ types that lookups name: each such type gets a
// small integer id, and each registered type remembers, by id, whether it is one (-1: not asked
// yet). One dynamic_cast answers each pair once; lookups after it read a byte.
struct TypeKinship {
    std::vector<int8_t> is;
};
namespace detail {
uint32_t next_lookup_type_id();
template <class T> uint32_t lookup_type_id() {
    static const uint32_t id = next_lookup_type_id();
    return id;
}
}  // namespace detail

// The per-frame hooks; the runtime keeps, for each, a list of the components that override it.
enum class Hook { Update, FixedUpdate, LateUpdate, Gui };
inline constexpr size_t hook_count = static_cast<size_t>(Hook::Gui) + 1;

// Components are the game's scripts. The engine calls the hooks below; a type only pays
// for the per-frame hooks it overrides (the registry records which ones those are).
class Component : public Object {
public:
    ~Component() override;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and its object active in hierarchy.
    bool is_active_and_enabled() const;

    const TypeInfo& type() const { return *type_; }
    // This component as a T, or null: the registry's answer for its type when T is a component
    // type, a cross-cast otherwise.
    template <class T> T* as();
    template <class T> const T* as() const { return const_cast<Component*>(this)->as<T>(); }

    // Lifecycle.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_gui() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_quit() {}
    // A field changed from outside the game (a scenario's `set` step, the inspector): what the
    // component built from its fields follows the new value.
    virtual void on_field_set(std::string_view /*field*/) {}

    // Physics callbacks, delivered after each physics step.
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}

    // Schedules the named operation (no argument) after `seconds` of game time. It runs
    // even while the object is inactive and dies with the component. An unknown name is
    // logged and ignored.
    void invoke(std::string_view operation, float seconds);
    // Repeats the operation every `period` game seconds after a first delay.
    void invoke_repeating(std::string_view operation, float delay, float period);
    // Cancels pending delayed calls: all of them, or those of one operation.
    void cancel_invoke();
    void cancel_invoke(std::string_view operation);
    bool is_invoking(std::string_view operation) const;

    // Stops every stepped task started on this component.
    void stop_all_tasks();

private:
    friend class Runtime;
    friend class SceneBuilder;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    TypeKinship* kinship_ = nullptr;  // of type_
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_called_ = false;  // on_enable ran more recently than on_disable
    // Places in the runtime's per-hook lists, by Hook; ~0u while not in the list.
    std::array<uint32_t, hook_count> hook_slots_ = [] {
        std::array<uint32_t, hook_count> none;
        none.fill(~0u);
        return none;
    }();
};

}  // namespace engine

namespace engine {

// A node of the scene: name, tag, layer, active flag, a transform and components.
class GameObject : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    // The topmost ancestor (itself when it has no parent).
    GameObject& root();
    // Names from the scene root joined by "/".
    std::string path() const;

    // Keeps this object (a root) alive across scene loads.
    void dont_destroy_on_load();
    bool survives_scene_load() const { return survives_load_; }

    // The scene this object was loaded with or copied into; -1 for survivors.
    int scene_index() const { return scene_index_; }
    // Marked static in the scene: its solid colliders make the navigation mesh.
    bool is_static() const { return static_; }

    template <class T> T* get_component() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;
    template <class T> std::vector<T*> get_components() const;
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    // Adds a component of a registered type; its awake/on_enable run at once when the
    // object is active in hierarchy.
    template <class T> T& add_component() { return static_cast<T&>(add_component_by_type(typeid(T))); }
    Component& add_component_by_type(const std::type_info& type);
    Component* get_component_by_name(std::string_view type_name) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Direct child by name, or a descendant by a "a/b/c" path.
    GameObject* find_child(std::string_view path) const;

private:
    friend class Runtime;
    friend class SceneBuilder;
    friend class Transform;
    friend class Component;
    void on_parent_changed();
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool survives_load_ = false;
    bool destroy_pending_ = false;
    bool static_ = false;
    bool was_active_ = false;  // active in hierarchy as of the last lifecycle pass
    bool in_world_ = false;    // part of the running scenes (not yet, while being built)
    int scene_index_ = -1;
    uint32_t tag_slot_ = 0;    // place in the runtime's list of objects with its tag
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
template <class T> bool is_kind(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
}  // namespace detail

template <class T> T* Component::as() {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (!kinship_) return dynamic_cast<T*>(this);
        const uint32_t id = detail::lookup_type_id<T>();
        std::vector<int8_t>& is = kinship_->is;
        if (id >= is.size()) is.resize(id + 1, -1);
        if (is[id] < 0) is[id] = detail::is_kind<T>(this);
        return is[id] ? static_cast<T*>(this) : nullptr;
    } else {
        return dynamic_cast<T*>(this);
    }
}

template <class T> T* GameObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = c->template as<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = c->template as<T>()) out.push_back(t);
    return out;
}

template <class T> T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->game_object().get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy()) return out;
    for (auto* t : get_components<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
        for (auto* t : child->game_object().get_components_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T> T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
}

// A stored object tree (a prefab) that copies are made from.
struct Template {
    std::string name;
    bool valid() const { return !name.empty(); }
};

// Scene-wide queries and structural changes.

// First active object with the tag, searching every loaded scene; null when none.
GameObject* find_with_tag(std::string_view tag);
std::vector<GameObject*> find_all_with_tag(std::string_view tag);
// Active object by path from a scene root ("Canvas/PauseBtn"), or by name when the path has no "/".
GameObject* find(std::string_view path_or_name);
// First live component of the type in the loaded scenes (active or not when include_inactive).
Component* find_component_by_type_name(std::string_view type_name, bool include_inactive = false);
// Every live component of the loaded scenes and survivors, in creation order.
std::vector<Component*> all_components();
template <class T> T* find_object_of_type() {
    for (Component* c : all_components())
        if (auto* t = c->as<T>(); t && c->is_active_and_enabled()) return t;
    return nullptr;
}

// A copy of the template, named template name + "(Clone)", at the given pose.
GameObject* instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// A copy of a live object tree, named name + "(Clone)".
GameObject* instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// A new empty object in the active scene.
GameObject* create_object(std::string name, Transform* parent = nullptr);

// Destruction takes effect at the end of the frame (or `seconds` of game time later).
void destroy(GameObject* obj, float seconds = 0.0f);
void destroy(Component* component, float seconds = 0.0f);

}  // namespace engine
