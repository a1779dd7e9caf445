#pragma once
// The headless engine: owns the scene objects, the clocks, the scheduler, the systems
// (physics, navigation, animation) and the frame loop. The frame and clocks are in runtime.cpp;
// the scene graph in scene_graph.cpp (lifecycle, tree, building into the scenes), scene_loads.cpp
// (destruction, scene loads) and finds.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scenes.h"
#include "runtime/content/scene_builder.h"
#include "runtime/device.h"
#include "runtime/input_state.h"
#include "runtime/rng.h"
#include "runtime/scheduler.h"
#include "runtime/services.h"

namespace engine {

class AnimationSystem;
class Content;
class NavigationSystem;
class PhysicsSystem;
class Runtime;
class PrefsStore;
class Trace;
class HttpClient;
class ViewTrace;

// Receives what the page plays and opens as it happens (`brawl serve`); the trace keeps its own
// events for the same moments.
class LiveEvents {
public:
    virtual ~LiveEvents() = default;
    // `source` is the playing object, null for a clip played at a point.
    virtual void sound(GameObject* source, const std::string& clip, const glm::vec3& position, float volume, bool loop) = 0;
    virtual void url(const std::string& address) = 0;
};

// Feeds the frame's input: a scenario, the autopilot, a test.
class InputDriver {
public:
    virtual ~InputDriver() = default;
    virtual void deliver(Runtime& rt) = 0;
};

// Wall time of the frames run while measuring, and of the parts of them benchmarks report.
struct FrameCosts {
    int64_t frames = 0;
    double seconds = 0;        // whole frames
    double input_seconds = 0;  // the input driver (the autopilot, a scenario)
    std::vector<std::pair<std::string, double>> systems;  // by name: animation, navigation, physics
};

struct RuntimeOptions {
    std::string data_dir;  // persistent-data folder
    uint64_t seed = 1;
    int fps = 60;
    DeviceProfile device;
    std::map<std::string, std::string> settings;  // overrides of the build settings
    std::string nav_cache_dir;  // built navigation meshes kept between runs; empty: none
    // A headless run's frames wait (briefly) for the network, so that its trace does not depend on
    // the network's speed; the live game paced by the wall clock never waits (HttpClient).
    bool network_waits = true;
};

class Runtime final : public Clock, public TraceTap, public Settings, public ObjectTable {
public:
    Runtime(RuntimeOptions options, std::shared_ptr<const Content> content, Trace* trace);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one runtime of the process; game code reaches it through the engine/ functions.
    static Runtime& current();
    static Runtime* current_or_null();

    // Loads the first scene at once (build index), as the application starts.
    void start(int scene_index);
    // Runs one frame in the order of the frame loop.
    void frame();
    // Runs frames until `real_seconds` of real time have passed or the game quit.
    void run_for(double real_seconds);
    bool quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }
    // on_application_quit on every live component, then the `quit` event. Called once.
    void shutdown();

    void set_input(InputDriver* input) { input_ = input; }
    void set_live_events(LiveEvents* events) { live_events_ = events; }
    LiveEvents* live_events() const { return live_events_; }
    // Starts measuring frame costs afresh, or stops and keeps the figures; off unless asked.
    void measure_costs(bool on);
    const FrameCosts& costs() const { return costs_; }
    InputState& input_state() { return input_state_; }
    // The systems the frame drives (physics, navigation, animation), for the components and
    // engine/ functions they serve; frame() calls each where the frame order needs it.
    PhysicsSystem& physics() { return *physics_; }
    NavigationSystem& navigation() { return *navigation_; }
    AnimationSystem& animation() { return *animation_; }
    int gui_pass() const override { return gui_pass_; }

    // Clocks.
    double real_time() const override { return real_time_; }
    double game_time() const override { return game_time_; }
    float frame_delta() const { return in_fixed_step_ ? fixed_delta : game_delta_; }
    float unscaled_delta() const { return real_delta_; }
    float time_scale() const override { return time_scale_; }
    void set_time_scale(float s);
    int64_t frame_count() const override { return frame_; }
    double level_load_time() const { return level_load_time_; }
    static constexpr float fixed_delta = 0.02f;
    static constexpr double max_physics_per_frame = 0.33;

    // Services.
    const Content& content() const { return *content_; }
    // The content description each live object was built from (none for one made by code).
    const ContentOrigins& origins() const { return builder_.origins(); }
    PrefsStore& prefs() { return *prefs_; }
    // The trace, or null when nothing reads it (so callers skip building events).
    Trace* trace();
    // The trace, or null when nothing reads lines of this kind (about this name, for the kinds
    // that have one): callers build only the lines someone reads.
    Trace* trace(std::string_view ev, std::string_view about = {}) override;
    Scheduler& scheduler() { return scheduler_; }
    Rng& rng() { return rng_; }
    DeviceProfile& device() { return options_.device; }
    HttpClient& http();
    const RuntimeOptions& options() const { return options_; }
    std::string setting(std::string_view key) const override;

    // Scene objects.
    GameObject* create_object(std::string name, Transform* parent);
    // Instantiates a template or copies a live object tree; traced as `spawn`.
    GameObject* instantiate_template(std::string_view name, const glm::vec3& pos, const glm::quat& rot, Transform* parent);
    GameObject* copy_object(GameObject& original, const glm::vec3& pos, const glm::quat& rot, Transform* parent);
    void destroy_later(Object* obj, float seconds);
    const std::vector<GameObject*>& roots() const override { return roots_; }
    std::vector<Component*> live_components() const override;
    GameObject* find_by_path(std::string_view path) const override;
    GameObject* find_with_tag(std::string_view tag) const override;
    GameObject* find_by_name(std::string_view name, bool active_only) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    Component* find_component(std::string_view type, bool include_inactive) const;

    // Lifecycle plumbing called from engine objects.
    void hierarchy_changed(GameObject& obj);   // an active flag or parent changed under obj
    void component_enabled_changed(Component& c);
    void reparented(GameObject& obj);  // keeps the list of roots right
    void layer_changed(GameObject& obj);
    void tag_changed(GameObject& obj, std::string tag);
    Component& add_component(GameObject& obj, const TypeInfo& type);
    void dont_destroy_on_load(GameObject& obj);

    // Scenes. Both loads happen at the end of the frame; the second also reports when done.
    void request_load(int build_index);
    const SceneLoad& request_load_async(int build_index);
    int active_scene_index() const { return active_scene_; }
    // How many scene loads have finished; a reload of the same scene counts too.
    int64_t scene_loads() const { return scene_loads_; }
    std::string active_scene_name() const override;

    // Per-object "refused a non-finite value" logging, once per object.
    void refuse_non_finite(const Object& obj, std::string_view what) override;

    // Tracing helpers; no-ops without a trace.
    void trace_active(GameObject& obj, bool value);

    void report_exception(Component& c, const std::exception& e) override;

    // The debug log as lines "level: text", for tests and the content check.
    void remember_log(std::string_view level, std::string_view text);
    const std::vector<std::string>& log_lines() const { return log_lines_; }
    bool first_warning(std::string_view key) { return warned_.insert(std::string(key)).second; }

private:
    void adopt(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root, Transform* parent);
    // The end of every copy: named after its source, adopted, placed, traced, announced.
    GameObject* spawn_copy(std::vector<std::unique_ptr<GameObject>>& created, GameObject& root,
                           const std::string& source_name, const glm::vec3& pos, const glm::quat& rot, Transform* parent);

    void run_hook(Hook hook);
    // Runs a system's part of the frame; its wall time goes to the system's cost when measuring.
    template <class Step> void timed(size_t cost, Step&& step);
    void deliver_input();
    void flush_starts();
    void activate_tree(GameObject& obj);
    void deactivate_tree(GameObject& obj);
    void trace_texts_changed_while_hidden(GameObject& obj, Trace* trace);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void wake_component(Component& c);
    void destroy_now(GameObject& obj);
    void destroy_component_now(Component& c);
    void queue_due_destroys();
    void end_of_frame();
    void load_scene_now(int build_index);
    // A built object joins the running scenes; it leaves them when destroyed.
    void enter_world(GameObject& obj);
    void add_root(GameObject& obj);
    void index_tag(GameObject& obj);
    void unindex_tag(GameObject& obj);
    // The objects with this tag that a walk of the scenes from the roots would meet, in its order.
    std::vector<GameObject*> tagged_in_walk_order(std::string_view tag) const;
    // The placements from the root down to the object: a walk of the scenes meets objects in
    // the order of these, read as words (an ancestor, a prefix, comes first).
    static void placements(const GameObject& o, std::vector<uint64_t>& out);

    RuntimeOptions options_;
    std::shared_ptr<const Content> content_;
    SceneBuilder builder_;
    Trace* trace_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<HttpClient> http_;
    Scheduler scheduler_;
    Rng rng_;
    InputDriver* input_ = nullptr;
    LiveEvents* live_events_ = nullptr;
    InputState input_state_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<NavigationSystem> navigation_;
    std::unique_ptr<PhysicsSystem> physics_;
    friend Services& services();
    friend Services* services_or_null();
    std::unique_ptr<Services> services_;  // what services() hands out while this runtime lives
    std::unique_ptr<ViewTrace> view_trace_;  // made when the trace is first read

    double real_time_ = 0, game_time_ = 0, physics_debt_ = 0, level_load_time_ = 0;
    float real_delta_ = 0, game_delta_ = 0, time_scale_ = 1;
    int64_t frame_ = 0;
    bool in_fixed_step_ = false;
    int gui_pass_ = 0;
    bool objects_dirty_ = false;
    bool quit_requested_ = false;
    bool measuring_ = false;
    FrameCosts costs_;
    bool shut_down_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every live object, creation order
    std::vector<GameObject*> roots_;
    // Every object in the running scenes by tag, in no order (queries sort what they find).
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    std::array<std::vector<Component*>, hook_count> hooks_;  // by Hook; null where one was disabled
    std::array<bool, hook_count> hooks_dirty_{};
    std::vector<Ref<Component>> pending_start_;
    std::vector<Handle> destroy_queue_;
    struct TimedDestroy {
        double due;
        Handle target;
        bool operator>(const TimedDestroy& o) const { return due > o.due; }
    };
    std::vector<TimedDestroy> timed_destroys_;  // a min-heap on game time
    std::vector<Handle> refused_;  // objects already told about a non-finite value
    std::vector<std::string> log_lines_;
    std::set<std::string, std::less<>> warned_;  // texts warn_once has logged

    int active_scene_ = -1;
    int64_t scene_loads_ = 0;
    std::optional<int> pending_load_;
    std::unique_ptr<SceneLoad> pending_async_;
    std::unique_ptr<SceneLoad> finished_async_;
};

}  // namespace engine
