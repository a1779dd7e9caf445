/*
 * Owns the game's objects and systems and drives them frame by frame. frame() advances the clocks,
 * runs the owed physics steps, delivers input, calls the component hooks in a fixed order and ends
 * with deferred destruction and scene loads. Objects come in through create_object(), adopt() or
 * load_scene_now(); hierarchy_changed() then wakes or silences their components. While a frame
 * runs, hook lists are not compacted and destroyed objects are not freed, so loops over them stay
 * valid; end_of_frame() does both.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/log.h"
#include "engine/ui.h"
#include "runtime/animation/animation_system.h"
#include "runtime/content/content.h"
#include "runtime/http/http_client.h"
#include "runtime/view_trace.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/physics/physics_system.h"
#include "runtime/prefs_store.h"
#include "runtime/trace.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime(RuntimeOptions options, std::shared_ptr<const Content> content, Trace* trace)
    : options_(std::move(options)), content_(std::move(content)), builder_(*content_), trace_(trace), rng_(options_.seed) {
    // Checked before the global is set, so a refused second runtime leaves the first one in place.
    if (g_current) throw std::logic_error("only one runtime may exist at a time");
    g_current = this;
    // The order follows the references: animation is given physics, and the Services bundle refers
    // to all of the systems, so it is built last.
    prefs_ = std::make_unique<PrefsStore>(options_.data_dir);
    http_ = std::make_unique<HttpClient>(*this, *this, scheduler_, options_.device, options_.network_waits);
    physics_ = std::make_unique<PhysicsSystem>(*this, *content_);
    navigation_ = std::make_unique<NavigationSystem>(*this, *this, options_.nav_cache_dir);
    animation_ = std::make_unique<AnimationSystem>(*this, *this, *physics_);
    services_ = std::make_unique<Services>(
        Services{*this, *this, *this, *content_, *physics_, *navigation_, *animation_, *prefs_, *http_, options_.device});
}

Runtime::~Runtime() {
    // Scene objects go first, while the systems they hold backend data in still exist.
    for (GameObject* r : std::vector<GameObject*>(roots_)) destroy_now(*r);
    // destroy_now() only unlinks and marks the objects; this frees them, still before the systems
    // go. The loop above walks a copy because destroy_now() erases from roots_.
    objects_.clear();
    // Reverse of construction: animation was given a reference to physics and goes before it.
    animation_.reset();
    navigation_.reset();
    physics_.reset();
    g_current = nullptr;
}

Services& services() { return *Runtime::current().services_; }
// Also null while the constructor is still building the systems, since services_ is filled last.
Services* services_or_null() { return g_current ? g_current->services_.get() : nullptr; }

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::current_or_null() { return g_current; }

HttpClient& Runtime::http() { return *http_; }

// Callers test the result before building an event, so paths and field lists cost nothing when
// tracing is off.
Trace* Runtime::trace() { return trace_ && trace_->active() ? trace_ : nullptr; }
Trace* Runtime::trace(std::string_view ev, std::string_view about) {
    return trace_ && trace_->wants(ev, about) ? trace_ : nullptr;
}

// The run's own options take precedence over the content's settings.
std::string Runtime::setting(std::string_view key) const {
    auto it = options_.settings.find(std::string(key));
    if (it != options_.settings.end()) return it->second;
    return content_->setting(key);
}

void Runtime::set_time_scale(float s) {
    // Zero is accepted: game time and the physics debt stop growing while real time runs on. NaN,
    // infinity and negative values would corrupt or reverse the game clock.
    if (!std::isfinite(s) || s < 0) {
        log::error("time scale refused: " + std::to_string(s));
        return;
    }
    if (s == time_scale_) return;
    time_scale_ = s;
    if (Trace* t = trace("timescale")) t->emit("timescale", {{"value", s}});
}

// ---- the frame ----

void Runtime::start(int scene_index) {
    load_scene_now(scene_index);
}

namespace {
using WallClock = std::chrono::steady_clock;
double seconds_since(WallClock::time_point t) { return std::chrono::duration<double>(WallClock::now() - t).count(); }

// The systems in cost reports, by place in FrameCosts::systems.
enum : size_t { animation_cost, navigation_cost, physics_cost };
// Must keep the order of the enum above: timed() uses the enum value as an index into the list
// that measure_costs() builds from these names.
constexpr const char* system_names[] = {"animation", "navigation", "physics"};
}  // namespace

void Runtime::measure_costs(bool on) {
    measuring_ = on;
    // Turning measurement off keeps the collected figures; turning it on starts again from zero.
    if (!on) return;
    costs_ = {};
    for (const char* name : system_names) costs_.systems.emplace_back(name, 0.0);
}

template <class Step> void Runtime::timed(size_t cost, Step&& step) {
    if (!measuring_) return step();
    const WallClock::time_point start = WallClock::now();
    step();
    costs_.systems[cost].second += seconds_since(start);
}

void Runtime::deliver_input() {
    if (!input_) return;
    const WallClock::time_point start = measuring_ ? WallClock::now() : WallClock::time_point{};
    input_->deliver(*this);
    if (measuring_) costs_.input_seconds += seconds_since(start);
}

void Runtime::frame() {
    const WallClock::time_point frame_start = measuring_ ? WallClock::now() : WallClock::time_point{};
    // The frame's saved-progress writes reach the disk together when it ends, however it ends.
    struct FrameWrites {
        // The destructor runs after end_of_frame(), so writes made by on_destroy handlers, or by
        // awake in a scene loaded there, join the same transaction.
        PrefsStore& prefs;
        explicit FrameWrites(PrefsStore& p) : prefs(p) { prefs.begin_frame(); }
        ~FrameWrites() { prefs.end_frame(); }
    } frame_writes(*prefs_);
    // Clocks first, so every step reads this frame's times: real time advances by the frame
    // time, game time by frame time x time scale, and physics is owed the game time.
    ++frame_;
    real_delta_ = 1.0f / static_cast<float>(options_.fps);
    real_time_ = static_cast<double>(frame_) / options_.fps;  // no drift over long runs
    game_delta_ = real_delta_ * time_scale_;
    game_time_ += game_delta_;
    // The cap bounds the number of steps one frame can run. Game time beyond it is dropped for
    // physics, not caught up later.
    physics_debt_ = std::min(physics_debt_ + game_delta_, max_physics_per_frame);
    scheduler_.game_now = game_time_;
    scheduler_.real_now = real_time_;

    // Physics catches up with the game time that passed, before input and updates look at the
    // world: one fixed step per 0.02 s owed.
    while (physics_debt_ >= fixed_delta - 1e-7) {
        // At 60 frames a second and time scale 1, a frame adds about 0.0167 s. The first frame
        // runs no step; the second owes 0.0333, runs one and keeps 0.0133. The small tolerance in
        // the condition keeps a rounding error from delaying a step that is due.
        physics_debt_ -= fixed_delta;
        // Components enabled since the last pass start before their first fixed_update.
        flush_starts();
        in_fixed_step_ = true;
        // Attack clips carry hit boxes along before the fixed updates probe with them.
        timed(animation_cost, [&] { animation_->pose_curves(); });
        // Forces and moves of fixed_update go into the step that follows.
        run_hook(Hook::FixedUpdate);
        // The step simulates, then calls back with its contacts and triggers.
        timed(physics_cost, [&] { physics_->fixed_step(fixed_delta); });
        in_fixed_step_ = false;
        // Tasks waiting for the next fixed step resume after its callbacks.
        scheduler_.run_fixed_step_tasks();
    }

    // The outside world arrives before the updates read it: finished HTTP requests, then input.
    http_->poll();
    input_state_.new_frame(frame_);
    deliver_input();

    // Updates read this frame's input; components enabled so far get their start first.
    flush_starts();
    run_hook(Hook::Update);

    // What the updates scheduled and what fell due: delayed calls, timed destructions (they
    // join the end-of-frame queue), then stepped tasks.
    scheduler_.run_due_calls(game_time_);
    queue_due_destroys();
    scheduler_.run_due_tasks(game_time_, real_time_);

    // Animation controllers evaluate with the parameters the frame set so far; events call
    // operations here.
    timed(animation_cost, [&] { animation_->advance(game_delta_); });
    // Agents move after everything that could change their destinations.
    timed(navigation_cost, [&] { navigation_->advance(game_delta_); });

    // Late updates see the frame's final poses (cameras follow here).
    run_hook(Hook::LateUpdate);

    // The two immediate-mode GUI passes draw over the finished frame.
    gui_pass_ = 0;
    run_hook(Hook::Gui);
    gui_pass_ = 1;
    run_hook(Hook::Gui);
    // The frame as the screen shows it is finished: its camera and material changes are traced.
    if (Trace* t = trace("camera") ? trace_ : trace("material")) {
        // Made on first use and kept between frames.
        if (!view_trace_) view_trace_ = std::make_unique<ViewTrace>();
        view_trace_->after_frame(roots_, *t);
    }

    // Last, when no pass runs over the objects: deferred destruction, then a requested scene load.
    end_of_frame();
    if (measuring_) {
        ++costs_.frames;
        // Excludes the write of the frame's saved values, which happens afterwards in the
        // FrameWrites destructor.
        costs_.seconds += seconds_since(frame_start);
    }
}

void Runtime::run_for(double real_seconds) {
    // Rounded to the nearest whole frame: 0.11 s at 60 frames a second is 6.6, so 7 frames. A quit
    // request ends the loop after the frame in progress.
    const int64_t frames = static_cast<int64_t>(std::llround(real_seconds * options_.fps));
    for (int64_t i = 0; i < frames && !quit_requested_; ++i) frame();
}

void Runtime::run_hook(Hook hook) {
    auto& list = hooks_[static_cast<size_t>(hook)];
    const size_t n = list.size();  // components enabled during the pass wait for the next one
    for (size_t k = 0; k < n; ++k) {
        // Read by index each time, because a hook may enable components and make the list
        // reallocate.
        Component* c = list[k];
        // Null marks a component disabled since the last compaction. One that has not started yet
        // is passed over until flush_starts() reaches it.
        if (!c || !c->started_) continue;
        try {
            switch (hook) {
                case Hook::Update: c->update(); break;
                case Hook::FixedUpdate: c->fixed_update(); break;
                case Hook::LateUpdate: c->late_update(); break;
                case Hook::Gui: c->on_gui(); break;
            }
        } catch (const std::exception& e) {
            // Caught per component, so one that throws does not keep the others from their turn.
            report_exception(*c, e);
        }
    }
}

void Runtime::report_exception(Component& c, const std::exception& e) {
    log::error("exception in " + c.type().name + " on " + c.game_object().path() + ": " + e.what());
}

void Runtime::flush_starts() {
    for (size_t i = 0; i < pending_start_.size(); ++i) {
        // The index loop also reaches components that a start() call enables: they are appended to
        // the list and start in the same pass.
        Component* c = pending_start_[i].get();
        // A component disabled before its start is dropped here; enable_component() queues it
        // again because started_ is still false. One that was disabled and re-enabled meanwhile
        // may stand in the list twice, and the second entry is skipped.
        if (!c || c->started_ || !c->is_active_and_enabled()) continue;
        // Set before the call, so a start() that throws is not run again.
        c->started_ = true;
        try {
            c->start();
        } catch (const std::exception& e) {
            report_exception(*c, e);
        }
    }
    pending_start_.clear();
}

void Runtime::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    // live_components() returns a separate list, so a quit handler that adds components does not
    // disturb this loop.
    for (Component* c : live_components()) {
        try {
            c->on_application_quit();
        } catch (const std::exception& e) {
            report_exception(*c, e);
        }
    }
    if (Trace* t = trace("quit")) t->emit("quit", {});
}

// ---- lifecycle ----

void Runtime::wake_component(Component& c) {
    if (c.awoken_) return;
    // Set first: awake runs once per component, even if it throws or leads back here.
    c.awoken_ = true;
    try {
        c.awake();
    } catch (const std::exception& e) {
        report_exception(c, e);
    }
}

void Runtime::enable_component(Component& c) {
    if (c.enabled_called_) return;
    c.enabled_called_ = true;
    for (size_t h = 0; h < hook_count; ++h) {
        if (!(c.type().hooks & hook_bit(static_cast<Hook>(h)))) continue;
        // The position is remembered so that disable_component() can clear the entry without a
        // search. end_of_frame() renumbers it when the list is compacted.
        c.hook_slots_[h] = static_cast<uint32_t>(hooks_[h].size());
        hooks_[h].push_back(&c);
    }
    // Only for components that have not started; enabling one again later calls on_enable but not
    // start.
    if (!c.started_) pending_start_.emplace_back(&c);
    try {
        // Called after registration, so an on_enable that disables its own component finds the
        // slots to clear.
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
        // Cleared, not erased: run_hook() may be walking this list, and erasing would shift the
        // components it has yet to visit.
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
    // was_active_ records that the object has been brought to life, while active_self_ is its own
    // switch. A child switched off stays asleep with its whole subtree.
    if (obj.was_active_ || !obj.active_self_) return;
    obj.was_active_ = true;
    if (Trace* t = trace("text")) trace_texts_changed_while_hidden(obj, *t);
    // Components added while waking (add_component from awake) are handled by add_component.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        // This refers to the component, not to its place in the vector, so it stays valid when an
        // awake adds components and the vector grows.
        Component& c = *obj.components_[i];
        wake_component(c);
        // Both flags are read after awake, which may have disabled the component or deactivated
        // the object.
        if (c.enabled_ && obj.was_active_) enable_component(c);
    }
    if (!obj.was_active_) return;  // a component deactivated its own object while waking
    for (size_t i = 0; i < obj.transform_.children_.size(); ++i)
        activate_tree(obj.transform_.children_[i]->game_object());
}

// What the screen shows, the trace shows: a text set while hidden is traced as it appears.
void Runtime::trace_texts_changed_while_hidden(GameObject& obj, Trace& trace) {
    for (auto& c : obj.components_) {
        auto* text = c->as<Text>();
        if (!text || !text->changed_while_hidden_) continue;
        text->changed_while_hidden_ = false;
        trace.emit("text", {{"path", obj.path()}, {"value", text->text_}});
    }
}

void Runtime::deactivate_tree(GameObject& obj) {
    if (!obj.was_active_) return;
    // Cleared before the on_disable calls, so a handler that leads back here returns at once, and
    // a component added meanwhile is not woken.
    obj.was_active_ = false;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        disable_component(c);
        scheduler_.stop_all_of(c);  // stepped tasks end with their object's activity
    }
    for (size_t i = 0; i < obj.transform_.children_.size(); ++i)
        deactivate_tree(obj.transform_.children_[i]->game_object());
}

void Runtime::hierarchy_changed(GameObject& obj) {
    // Objects still being assembled are left alone; they are woken after they have been entered,
    // placed and posed.
    if (!obj.in_world_) return;
    if (obj.active_in_hierarchy()) activate_tree(obj);
    else deactivate_tree(obj);
}

void Runtime::component_enabled_changed(Component& c) {
    // On an inactive object only the enabled_ value matters: activate_tree() reads it when the
    // object comes to life.
    if (!c.owner_->in_world_ || !c.owner_->was_active_) return;
    if (c.enabled_) enable_component(c);
    else disable_component(c);
}

void Runtime::reparented(GameObject& obj) {
    const bool is_root = obj.transform_.parent_ == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), &obj);
    // Keeps roots_ equal to the objects without a parent. An object moving between two parents
    // meets neither condition.
    if (is_root && it == roots_.end()) add_root(obj);
    if (!is_root && it != roots_.end()) roots_.erase(it);
}

void Runtime::layer_changed(GameObject& obj) { physics_->layer_changed(obj); }

void Runtime::tag_changed(GameObject& obj, std::string tag) {
    // Must run while the old tag is still set, because the list to remove from is looked up by it.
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
    // The object's place in its tag list, which lets unindex_tag() remove it without a search.
    obj.tag_slot_ = static_cast<uint32_t>(it->second.size());
    it->second.push_back(&obj);
}

void Runtime::unindex_tag(GameObject& obj) {
    auto it = tagged_.find(obj.tag_);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    const uint32_t slot = obj.tag_slot_;
    if (slot >= list.size() || list[slot] != &obj) return;  // not indexed (already left)
    // The last entry fills the gap: removing a from [a, b, c] gives [c, b], and c gets slot 0. The
    // lists are therefore in no useful order, and the tag queries order their results themselves.
    list[slot] = list.back();
    list[slot]->tag_slot_ = slot;
    list.pop_back();
}

Component& Runtime::add_component(GameObject& obj, const TypeInfo& type) {
    if (!type.create) throw std::logic_error("component type cannot be created: " + type.name);
    Component& c = SceneBuilder::new_component(obj, type, true);
    // On an inactive object the component stays asleep, and activate_tree() wakes it later. On an
    // active one awake and on_enable run before this returns, while start waits for
    // flush_starts().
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
    // Comes after the object has its parent, since whether it wakes depends on its ancestors.
    hierarchy_changed(*obj);
    return obj;
}

// Takes ownership of the built objects and links only `root` into the hierarchy. It wakes nothing:
// the caller does that once the root has its final pose. `created` is left empty.
void Runtime::adopt(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root, Transform* parent) {
    for (auto& o : created) {
        enter_world(*o);
        o->scene_index_ = active_scene_;
        objects_.push_back(std::move(o));
    }
    created.clear();
    if (parent) {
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

GameObject* Runtime::spawn_copy(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root,
                                const std::string& source_name, const glm::vec3& pos, const glm::quat& rot,
                                Transform* parent) {
    // Name, parent, position and rotation are all set before hierarchy_changed() runs awake, so
    // the components wake in their final place. A copy of "Crate" is named "Crate(Clone)".
    root.set_name(source_name + "(Clone)");
    adopt(created, root, parent);
    root.transform().set_position(pos);
    root.transform().set_rotation(rot);
    if (Trace* t = trace("spawn")) t->emit("spawn", {{"path", root.path()}});
    hierarchy_changed(root);
    return &root;
}

void Runtime::destroy_later(Object* target, float seconds) {
    if (!target) return;
    // Zero, negative, infinite and NaN delays all mean the end of the current frame.
    if (seconds > 0 && std::isfinite(seconds)) {
        // Handles are kept instead of pointers because the target may be destroyed some other way
        // before its time. The due time is in game time, so a time scale of 0 holds it back.
        timed_destroys_.push_back({game_time_ + seconds, target->handle()});
        // With std::greater the heap keeps the earliest due time at the front, where
        // queue_due_destroys() looks.
        std::push_heap(timed_destroys_.begin(), timed_destroys_.end(), std::greater<>{});
    } else {
        destroy_queue_.push_back(target->handle());
    }
}

void Runtime::dont_destroy_on_load(GameObject& obj) {
    // The mark goes on the root, because load_scene_now() decides for whole trees; the object's
    // ancestors and siblings survive with it.
    GameObject& root = obj.root();
    root.survives_load_ = true;
    root.scene_index_ = -1;
}

// Runs on_disable and on_destroy over the tree, unlinks it and marks it for deletion.
void Runtime::destroy_now(GameObject& obj) {
    if (obj.destroy_pending_) return;
    deactivate_tree(obj);
    // Collected before any on_destroy runs, so handlers that change the hierarchy do not disturb
    // the walk.
    std::vector<GameObject*> tree;
    auto collect = [&](auto& self, GameObject& o) -> void {
        for (Transform* child : o.transform_.children_) self(self, child->game_object());
        // Added after its children: for A with children B and C the order is B, C, A. So
        // on_destroy reaches children before parents, the opposite of awake.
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
    // The memory is kept until end_of_frame() or a scene load, so pointers to the object that the
    // frame still holds do not dangle.
    objects_dirty_ = true;
}

void Runtime::destroy_component_now(Component& c) {
    // The hook lists hold plain pointers, so the slots must be cleared before the component is
    // freed by the erase below.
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
        // pop_heap moves the earliest entry to the back, from where its handle joins the queue of
        // this same frame.
        std::pop_heap(timed_destroys_.begin(), timed_destroys_.end(), std::greater<>{});
        destroy_queue_.push_back(timed_destroys_.back().target);
        timed_destroys_.pop_back();
    }
}

void Runtime::end_of_frame() {
    // Destruction requested during the frame, including by on_destroy handlers of this pass.
    for (size_t i = 0; i < destroy_queue_.size(); ++i) {
        // Gives null for a target that is already gone, for instance a component queued twice.
        Object* target = Object::resolve(destroy_queue_[i]);
        if (!target) continue;
        if (auto* obj = dynamic_cast<GameObject*>(target)) {
            // An object queued twice, or already destroyed along with an ancestor, is passed over.
            if (obj->destroy_pending_) continue;
            if (Trace* t = trace("destroy")) t->emit("destroy", {{"path", obj->path()}});
            destroy_now(*obj);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (!c->owner_->destroy_pending_) destroy_component_now(*c);
        }
    }
    destroy_queue_.clear();
    if (objects_dirty_) {
        // Freed only after the whole queue has run, since later entries may name objects that an
        // earlier one took down.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending_; });
        objects_dirty_ = false;
    }
    for (size_t h = 0; h < hook_count; ++h) {
        if (!hooks_dirty_[h]) continue;
        auto& list = hooks_[h];
        std::erase(list, nullptr);
        // Removing the nulls shifts the later entries: [A, null, C] becomes [A, C], and C's slot
        // must go from 2 to 1, or disabling it would clear the wrong place.
        for (size_t i = 0; i < list.size(); ++i) list[i]->hook_slots_[h] = static_cast<uint32_t>(i);
        hooks_dirty_[h] = false;
    }
    if (pending_load_) {
        const int index = *pending_load_;
        // Cleared before loading, so a load requested by an awake of the new scene is kept for the
        // end of the next frame.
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
    // The last valid request of a frame wins.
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
    // The old objects are freed before the new ones are built.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending_; });
    objects_dirty_ = false;

    active_scene_ = build_index;
    level_load_time_ = game_time_;
    std::vector<std::unique_ptr<GameObject>> created;
    std::vector<GameObject*> new_roots = builder_.build_scene(content_->scene(build_index), created);
    for (auto& o : created) {
        enter_world(*o);
        o->scene_index_ = build_index;
        objects_.push_back(std::move(o));
    }
    // Every awake of the scene runs before any start: starts wait for the next frame.
    for (GameObject* r : new_roots) add_root(*r);
    // A second loop on purpose: by the first awake all new roots are in roots_ and all tags are
    // indexed, so awake can find objects anywhere in the scene.
    for (GameObject* r : new_roots) hierarchy_changed(*r);
    // The navigation mesh is built from the static colliders the scene just woke.
    navigation_->scene_loaded();
    ++scene_loads_;
    if (Trace* t = trace("scene")) t->emit("scene", {{"name", active_scene_name()}, {"index", build_index}});
    if (pending_async_) {
        pending_async_->done_ = true;
        scheduler_.target_done(pending_async_.get());
        // The object itself does not move, so the reference given out by request_load_async()
        // stays valid until another asynchronous load finishes.
        finished_async_ = std::move(pending_async_);
    }
}

// ---- queries ----

std::vector<Component*> Runtime::live_components() const {
    // In walk order, each object before its children, and with inactive ones included.
    std::vector<Component*> out;
    auto walk = [&](auto& self, const GameObject& o) -> void {
        for (auto& c : o.components_) out.push_back(c.get());
        for (Transform* child : o.transform_.children_) self(self, child->game_object());
    };
    for (GameObject* r : roots_) walk(walk, *r);
    return out;
}

GameObject* Runtime::find_by_path(std::string_view path) const {
    const auto slash = path.find('/');
    // "Arena/Spawn" gives the head "Arena" and leaves "Spawn" for find_child(). Without a slash
    // the head is the whole path.
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name, so a miss under one goes on to the next.
        if (GameObject* found = r->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The first object, depth first through the roots in order, that passes `match`; inactive
// subtrees are skipped when active_only.
template <class Match> static GameObject* find_first(const std::vector<GameObject*>& roots, bool active_only, Match match) {
    auto walk = [&](auto& self, GameObject& o) -> GameObject* {
        // The object's own switch is enough, since the walk reaches it only through active
        // ancestors.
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

// Builds a sort key from the placed_ numbers, from the root down to the object. Compared as
// vectors, {3} comes before {3, 7} and both before {4}: a parent sorts before its descendants, and
// a whole tree before the next root.
void Runtime::placements(const GameObject& o, std::vector<uint64_t>& out) {
    out.clear();
    for (const Transform* t = &o.transform_; t; t = t->parent_) out.push_back(t->placed_);
    std::reverse(out.begin(), out.end());
}

std::vector<GameObject*> Runtime::tagged_in_walk_order(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second)
        if (o->active_in_hierarchy()) out.push_back(o);
    if (out.size() < 2) return out;
    // Each key is built once here and not inside the comparison, which would walk up the parents
    // again and again.
    std::vector<std::pair<std::vector<uint64_t>, GameObject*>> keyed(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        placements(*out[i], keyed[i].first);
        keyed[i].second = out[i];
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    return out;
}

GameObject* Runtime::find_with_tag(std::string_view tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    GameObject* first = nullptr;
    std::vector<uint64_t> best, key;
    for (GameObject* o : it->second) {
        // Only the smallest key is needed, so this compares instead of sorting and gives the
        // object that tagged_in_walk_order() would put first.
        if (!o->active_in_hierarchy()) continue;
        placements(*o, key);
        if (!first || key < best) {
            first = o;
            // Swapped so that both vectors keep their memory for the next object.
            std::swap(best, key);
        }
    }
    return first;
}

GameObject* Runtime::find_by_name(std::string_view name, bool active_only) const {
    return find_first(roots_, active_only, [&](const GameObject& o) { return o.name() == name; });
}

std::vector<GameObject*> Runtime::find_all_with_tag(std::string_view tag) const { return tagged_in_walk_order(tag); }

Component* Runtime::find_component(std::string_view type, bool include_inactive) const {
    // The type name must match exactly; a component of a derived type is not found under its
    // base's name.
    for (Component* c : live_components())
        if (c->type().name == type && (include_inactive || c->is_active_and_enabled())) return c;
    return nullptr;
}

void Runtime::refuse_non_finite(const Object& obj, std::string_view what) {
    // One message per object, whatever is refused on it later, so a value that goes wrong every
    // frame does not flood the log.
    if (std::find(refused_.begin(), refused_.end(), obj.handle()) != refused_.end()) return;
    refused_.push_back(obj.handle());
    std::string where;
    if (auto* o = dynamic_cast<const GameObject*>(&obj)) where = o->path();
    else if (auto* c = dynamic_cast<const Component*>(&obj)) where = c->game_object().path();
    log::error("refused a non-finite " + std::string(what) + " on " + where);
}

void Runtime::remember_log(std::string_view level, std::string_view text) {
    // Lines beyond the first 10000 are dropped, which bounds the memory of a long run.
    if (log_lines_.size() < 10000) log_lines_.push_back(std::string(level) + ": " + std::string(text));
}

void Runtime::trace_active(GameObject& obj, bool value) {
    // Switches on objects not yet in the world are not traced.
    if (Trace* t = trace("active"); t && obj.in_world_) t->emit("active", {{"path", obj.path()}, {"value", value}});
}

}  // namespace engine
