// Destruction and scene loads, which both happen at the end of a frame, when no pass runs over
// the objects: a load destroys the scene it replaces.
#include "runtime/runtime.h"

#include <algorithm>

#include "engine/log.h"
#include "runtime/content/content.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/trace.h"

namespace engine {

// Only records the request, as a handle that is resolved when its turn comes, so a target deleted
// in the meantime is skipped. A delay that is zero, negative or not finite goes straight to the
// queue for the next end_of_frame.
void Runtime::destroy_later(Object* target, float seconds) {
    if (!target) return;
    if (seconds > 0 && std::isfinite(seconds)) {
        timed_destroys_.push_back({game_time_ + seconds, target->handle()});
        // std::greater puts the earliest due time at the front. A delay of 2.5 asked for at game
        // time 10 is due at 12.5.
        std::push_heap(timed_destroys_.begin(), timed_destroys_.end(), std::greater<>{});
    } else {
        destroy_queue_.push_back(target->handle());
    }
}

void Runtime::dont_destroy_on_load(GameObject& obj) {
    // The mark goes on the root because load_scene_now checks roots only, so the whole tree
    // containing the object survives.
    GameObject& root = obj.root();
    root.survives_load_ = true;
    root.scene_index_ = -1;
}

// Runs on_disable and on_destroy over the tree, unlinks it and marks it for deletion.
void Runtime::destroy_now(GameObject& obj) {
    if (obj.destroy_pending_) return;
    // Every on_disable in the tree runs before the first on_destroy.
    deactivate_tree(obj);
    std::vector<GameObject*> tree;
    // Children are listed before their parent: A with children B and C gives B, C, A. Listing the
    // tree first means on_destroy handlers that change the hierarchy do not disturb the walk.
    auto collect = [&](auto& self, GameObject& o) -> void {
        for (Transform* child : o.transform_.children_) self(self, child->game_object());
        tree.push_back(&o);
    };
    collect(collect, obj);
    for (GameObject* o : tree) {
        o->destroy_pending_ = true;
        unindex_tag(*o);
        for (auto& c : o->components_) {
            scheduler_.stop_all_of(*c);
            // A component that never woke gets no on_destroy.
            if (!c->awoken_) continue;
            try {
                c->on_destroy();
            } catch (const std::exception& e) {
                report_exception(*c, e);
            }
        }
    }
    if (Transform* p = obj.transform_.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &obj.transform_), siblings.end());
        obj.transform_.parent_ = nullptr;
        obj.transform_.invalidate();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
    }
    // The objects stay in memory, marked, until end_of_frame or load_scene_now erases them from
    // objects_.
    objects_dirty_ = true;
}

// Unlike an object, the component is freed at once by the final erase, so the reference is dead on
// return. Disabling it first takes its pointer out of the hook lists.
void Runtime::destroy_component_now(Component& c) {
    disable_component(c);
    scheduler_.stop_all_of(c);
    if (c.awoken_) {
        try {
            c.on_destroy();
        } catch (const std::exception& e) {
            report_exception(c, e);
        }
    }
    auto& comps = c.owner_->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; }), comps.end());
}

void Runtime::queue_due_destroys() {
    while (!timed_destroys_.empty() && timed_destroys_.front().due <= game_time_) {
        // pop_heap moves the earliest entry to the back, which is why the next line reads back().
        std::pop_heap(timed_destroys_.begin(), timed_destroys_.end(), std::greater<>{});
        destroy_queue_.push_back(timed_destroys_.back().target);
        timed_destroys_.pop_back();
    }
}

void Runtime::end_of_frame() {
    // Destruction requested during the frame, including by on_destroy handlers of this pass.
    for (size_t i = 0; i < destroy_queue_.size(); ++i) {
        // The loop goes by index because handlers may append to the queue while it runs.
        Object* target = Object::resolve(destroy_queue_[i]);
        if (!target) continue;
        if (auto* obj = dynamic_cast<GameObject*>(target)) {
            // Already destroyed in this pass, through an ancestor or a duplicate request.
            if (obj->destroy_pending_) continue;
            // Traced before destroy_now, which cuts the parent link that the path depends on.
            if (Trace* t = trace("destroy")) t->emit("destroy", {{"path", obj->path()}});
            destroy_now(*obj);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (!c->owner_->destroy_pending_) destroy_component_now(*c);
        }
    }
    destroy_queue_.clear();
    if (objects_dirty_) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending_; });
        objects_dirty_ = false;
    }
    for (size_t h = 0; h < hook_count; ++h) {
        if (!hooks_dirty_[h]) continue;
        auto& list = hooks_[h];
        std::erase(list, nullptr);
        // Compacting moves entries, so every slot is rewritten: [A, null, C] becomes [A, C] and
        // C's slot goes from 2 to 1.
        for (size_t i = 0; i < list.size(); ++i) list[i]->hook_slots_[h] = static_cast<uint32_t>(i);
        hooks_dirty_[h] = false;
    }
    if (pending_load_) {
        const int index = *pending_load_;
        // Cleared before loading, so a load requested by an awake of the new scene is kept for the
        // next end_of_frame.
        pending_load_.reset();
        load_scene_now(index);
    }
}

// ---- scenes ----

void Runtime::request_load(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(content_->build().size())) {
        log::error("no scene with build index " + std::to_string(build_index));
        return;
    }
    // A later request in the same frame replaces this one; a rejected index leaves it standing.
    pending_load_ = build_index;
}

const SceneLoad& Runtime::request_load_async(int build_index) {
    request_load(build_index);
    pending_async_ = std::make_unique<SceneLoad>();
    return *pending_async_;
}

std::string Runtime::active_scene_name() const {
    return active_scene_ >= 0 ? content_->build()[static_cast<size_t>(active_scene_)] : std::string();
}

void Runtime::load_scene_now(int build_index) {
    // Everything of the old scenes goes except the objects marked to survive.
    for (GameObject* r : std::vector<GameObject*>(roots_))
        if (!r->survives_load_) destroy_now(*r);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending_; });
    objects_dirty_ = false;

    // Set before anything wakes, so objects created by an awake belong to the new scene.
    active_scene_ = build_index;
    level_load_time_ = game_time_;
    std::vector<std::unique_ptr<GameObject>> created;
    std::vector<GameObject*> new_roots = builder_.build_scene(content_->scene(build_index), created);
    for (auto& o : created) {
        // All objects enter the world and the tag index before the first one wakes, so an awake
        // can find any object of its scene by tag.
        enter_world(*o);
        o->scene_index_ = build_index;
        objects_.push_back(std::move(o));
    }
    // Every awake of the scene runs before any start: starts wait for the next frame.
    for (GameObject* r : new_roots) add_root(*r);
    for (GameObject* r : new_roots) hierarchy_changed(*r);
    // The navigation mesh is built from the static colliders the scene just woke.
    navigation_->scene_loaded();
    ++scene_loads_;
    if (Trace* t = trace("scene")) t->emit("scene", {{"name", active_scene_name()}, {"index", build_index}});
    if (pending_async_) {
        pending_async_->done_ = true;
        scheduler_.target_done(pending_async_.get());
        // Moving the pointer keeps the SceneLoad at the same address, so the reference handed out
        // by request_load_async outlives the load's completion.
        finished_async_ = std::move(pending_async_);
    }
}

}  // namespace engine
