// The runtime's scene graph: objects and components waking, enabling and activating as their
// flags and parents change, the roots and the tag index, and trees built or copied into the
// running scenes.
#include "runtime/runtime.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ui.h"
#include "runtime/content/content.h"
#include "runtime/physics/physics_system.h"
#include "runtime/trace.h"

namespace engine {

// Sets awoken_ before calling awake, so a nested activation cannot wake the component twice. If
// awake throws, the component still counts as awoken, and its on_destroy is called when it is
// destroyed.
void Runtime::wake_component(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    try {
        c.awake();
    } catch (const std::exception& e) {
        report_exception(c, e);
    }
}

// enabled_called_ records that the enabling was carried out, apart from the enabled_ flag that
// asks for it, so a repeated call does nothing. The hook lists are filled before on_enable runs.
void Runtime::enable_component(Component& c) {
    if (c.enabled_called_) return;
    c.enabled_called_ = true;
    for (size_t h = 0; h < hook_count; ++h) {
        if (!(c.type().hooks & hook_bit(static_cast<Hook>(h)))) continue;
        // The slot is the component's index in the hook's list, so disable_component finds the
        // entry without a search; ~0u means not listed.
        c.hook_slots_[h] = static_cast<uint32_t>(hooks_[h].size());
        hooks_[h].push_back(&c);
    }
    if (!c.started_) pending_start_.emplace_back(&c);
    try {
        c.on_enable();
    } catch (const std::exception& e) {
        report_exception(c, e);
    }
}

void Runtime::disable_component(Component& c) {
    if (!c.enabled_called_) return;
    c.enabled_called_ = false;
    for (size_t h = 0; h < hook_count; ++h) {
        if (c.hook_slots_[h] == ~0u) continue;
        // The entry is nulled, not erased, because erasing would shift later components away from
        // their recorded slots. With [A, B, C], disabling B leaves [A, null, C] until end_of_frame
        // compacts the list, so code walking it must expect null.
        hooks_[h][c.hook_slots_[h]] = nullptr;
        c.hook_slots_[h] = ~0u;
        hooks_dirty_[h] = true;
    }
    try {
        c.on_disable();
    } catch (const std::exception& e) {
        report_exception(c, e);
    }
}

// Brings components of newly active objects to life: awake then on_enable, parents first.
void Runtime::activate_tree(GameObject& obj) {
    // An object whose own flag is off keeps its whole subtree asleep. was_active_ is set before
    // any handler runs, so a nested call for the same object returns here.
    if (obj.was_active_ || !obj.active_self_) return;
    obj.was_active_ = true;
    trace_texts_changed_while_hidden(obj, trace("text"));
    // Components added while waking (add_component from awake) are handled by add_component.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        // The loop goes by index and takes the component afresh, since an awake that adds
        // components can reallocate the vector.
        Component& c = *obj.components_[i];
        wake_component(c);
        if (c.enabled_ && obj.was_active_) enable_component(c);
    }
    if (!obj.was_active_) return;  // a component deactivated its own object while waking
    for (size_t i = 0; i < obj.transform_.children_.size(); ++i)
        activate_tree(obj.transform_.children_[i]->game_object());
}

// What the screen shows, the trace shows: a text set while hidden is traced as it appears.
void Runtime::trace_texts_changed_while_hidden(GameObject& obj, Trace* trace) {
    for (auto& c : obj.components_) {
        auto* text = c->as<Text>();
        if (!text || !text->changed_while_hidden_) continue;
        // The flag is cleared even when no trace is listening, so a later activation does not
        // report an old change.
        text->changed_while_hidden_ = false;
        if (trace) trace->emit("text", {{"path", obj.path()}, {"value", text->text_}});
    }
}

void Runtime::deactivate_tree(GameObject& obj) {
    if (!obj.was_active_) return;
    obj.was_active_ = false;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        disable_component(c);
        // Stopping comes after on_disable, so tasks that handler starts on its own component end
        // too.
        scheduler_.stop_all_of(c);  // stepped tasks end with their object's activity
    }
    for (size_t i = 0; i < obj.transform_.children_.size(); ++i)
        deactivate_tree(obj.transform_.children_[i]->game_object());
}

void Runtime::hierarchy_changed(GameObject& obj) {
    // Objects not yet in the world change flags and parents without any handler running. For the
    // others a repeated call is harmless, as both tree walks return when was_active_ already
    // matches.
    if (!obj.in_world_) return;
    if (obj.active_in_hierarchy()) activate_tree(obj);
    else deactivate_tree(obj);
}

void Runtime::component_enabled_changed(Component& c) {
    // On an inactive object only the flag changes; activate_tree reads it when the object becomes
    // active.
    if (!c.owner_->in_world_ || !c.owner_->was_active_) return;
    if (c.enabled_) enable_component(c);
    else disable_component(c);
}

void Runtime::reparented(GameObject& obj) {
    const bool is_root = obj.transform_.parent_ == nullptr;
    // Searching first keeps an object from being listed twice when it was a root already.
    auto it = std::find(roots_.begin(), roots_.end(), &obj);
    if (is_root && it == roots_.end()) add_root(obj);
    if (!is_root && it != roots_.end()) roots_.erase(it);
}

void Runtime::layer_changed(GameObject& obj) { physics_->layer_changed(obj); }

void Runtime::tag_changed(GameObject& obj, std::string tag) {
    // The old tag must still be in place here, because unindex_tag uses it to find the list.
    unindex_tag(obj);
    obj.tag_ = std::move(tag);
    index_tag(obj);
}

void Runtime::enter_world(GameObject& obj) {
    obj.in_world_ = true;
    index_tag(obj);
}

void Runtime::add_root(GameObject& obj) {
    roots_.push_back(&obj);
    obj.transform_.mark_placed();
}

void Runtime::index_tag(GameObject& obj) {
    auto it = tagged_.find(obj.tag_);
    if (it == tagged_.end()) it = tagged_.emplace(obj.tag_, std::vector<GameObject*>{}).first;
    obj.tag_slot_ = static_cast<uint32_t>(it->second.size());
    it->second.push_back(&obj);
}

void Runtime::unindex_tag(GameObject& obj) {
    auto it = tagged_.find(obj.tag_);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    const uint32_t slot = obj.tag_slot_;
    if (slot >= list.size() || list[slot] != &obj) return;  // not indexed (already left)
    // The last entry fills the gap, so removal takes constant time but does not keep the order.
    // Removing A from [A, B, C] gives [C, B], and C's slot goes from 2 to 0. Removing the last
    // entry just overwrites it with itself.
    list[slot] = list.back();
    list[slot]->tag_slot_ = slot;
    list.pop_back();
}

Component& Runtime::add_component(GameObject& obj, const TypeInfo& type) {
    if (!type.create) throw std::logic_error("component type cannot be created: " + type.name);
    Component& c = SceneBuilder::new_component(obj, type, true);
    // This also covers a component added from an awake inside activate_tree: it wakes here, and
    // when that loop reaches it the awoken_ and enabled_called_ guards make the second visit do
    // nothing.
    if (obj.in_world_ && obj.was_active_) {
        wake_component(c);
        if (c.enabled_ && obj.was_active_) enable_component(c);
    }
    return c;
}

// ---- objects ----

GameObject* Runtime::create_object(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* obj = owned.get();
    objects_.push_back(std::move(owned));
    obj->scene_index_ = active_scene_;
    enter_world(*obj);
    if (parent) obj->transform_.set_parent(parent, false);
    else add_root(*obj);
    // Runs once the parent is linked, since activity depends on the ancestors too. If linking has
    // already activated the object, this does nothing.
    hierarchy_changed(*obj);
    return obj;
}

// Hands the built objects to the runtime and links the root, but wakes nothing; the caller must
// call hierarchy_changed. All objects are tag-indexed by then, so an awake can find any other
// object of the same copy.
void Runtime::adopt(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root, Transform* parent) {
    for (auto& o : created) {
        enter_world(*o);
        o->scene_index_ = active_scene_;
        objects_.push_back(std::move(o));
    }
    created.clear();
    if (parent) {
        // The link is written directly on both sides, child to parent and parent to child, and
        // both must agree for the tree walks and for destroy_now.
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
        root.transform_.mark_placed();
        root.transform_.touch();
    } else {
        add_root(root);
    }
}

GameObject* Runtime::instantiate_template(std::string_view name, const glm::vec3& pos, const glm::quat& rot,
                                          Transform* parent) {
    const ObjectDesc* desc = content_->find_template(name);
    if (!desc) {
        log::error("no template named '" + std::string(name) + "'");
        return nullptr;
    }
    std::vector<std::unique_ptr<GameObject>> created;
    GameObject& root = builder_.build_objects(*desc, created);
    return spawn_copy(created, root, std::string(name), pos, rot, parent);
}

GameObject* Runtime::copy_object(GameObject& original, const glm::vec3& pos, const glm::quat& rot, Transform* parent) {
    std::vector<std::unique_ptr<GameObject>> created;
    GameObject& root = builder_.clone_objects(original, created);
    return spawn_copy(created, root, original.name(), pos, rot, parent);
}

// Order matters: the copy is linked, then placed, then traced, then activated. Its awake handlers
// therefore see the final position and name, and the spawn line comes before any line they emit.
// The root reference survives adopt, because moving a unique_ptr does not move its object.
GameObject* Runtime::spawn_copy(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root,
                                const std::string& source_name, const glm::vec3& pos, const glm::quat& rot,
                                Transform* parent) {
    // Copying a copy adds the suffix again: "Crate(Clone)" becomes "Crate(Clone)(Clone)".
    root.set_name(source_name + "(Clone)");
    adopt(created, root, parent);
    root.transform().set_position(pos);
    root.transform().set_rotation(rot);
    if (Trace* t = trace("spawn")) t->emit("spawn", {{"path", root.path()}});
    hierarchy_changed(root);
    return &root;
}

}  // namespace engine
