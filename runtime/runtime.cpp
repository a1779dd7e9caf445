// The runtime's frame and clocks, and the services it hands its systems.
#include "runtime/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/log.h"
#include "runtime/animation/animation_system.h"
#include "runtime/content/content.h"
#include "runtime/http/http_client.h"
#include "runtime/navigation/navigation_system.h"
#include "runtime/physics/physics_system.h"
#include "runtime/prefs_store.h"
#include "runtime/trace.h"
#include "runtime/view_trace.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime(RuntimeOptions options, std::shared_ptr<const Content> content, Trace* trace)
    : options_(std::move(options)), content_(std::move(content)), builder_(*content_), trace_(trace), rng_(options_.seed) {
    if (g_current) throw std::logic_error("only one runtime may exist at a time");
    g_current = this;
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
    objects_.clear();
    animation_.reset();
    navigation_.reset();
    physics_.reset();
    g_current = nullptr;
}

Services& services() { return *Runtime::current().services_; }
Services* services_or_null() { return g_current ? g_current->services_.get() : nullptr; }

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::current_or_null() { return g_current; }

HttpClient& Runtime::http() { return *http_; }

Trace* Runtime::trace() { return trace_ && trace_->active() ? trace_ : nullptr; }
Trace* Runtime::trace(std::string_view ev, std::string_view about) {
    return trace_ && trace_->wants(ev, about) ? trace_ : nullptr;
}

std::string Runtime::setting(std::string_view key) const {
    auto it = options_.settings.find(std::string(key));
    if (it != options_.settings.end()) return it->second;
    return content_->setting(key);
}

void Runtime::set_time_scale(float s) {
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
constexpr const char* system_names[] = {"animation", "navigation", "physics"};
}  // namespace

void Runtime::measure_costs(bool on) {
    measuring_ = on;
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
    physics_debt_ = std::min(physics_debt_ + game_delta_, max_physics_per_frame);
    scheduler_.game_now = game_time_;
    scheduler_.real_now = real_time_;

    // Physics catches up with the game time that passed, before input and updates look at the
    // world: one fixed step per 0.02 s owed.
    while (physics_debt_ >= fixed_delta - 1e-7) {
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
        if (!view_trace_) view_trace_ = std::make_unique<ViewTrace>();
        view_trace_->after_frame(roots_, *t);
    }

    // Last, when no pass runs over the objects: deferred destruction, then a requested scene load.
    end_of_frame();
    if (measuring_) {
        ++costs_.frames;
        costs_.seconds += seconds_since(frame_start);
    }
}

void Runtime::run_for(double real_seconds) {
    const int64_t frames = static_cast<int64_t>(std::llround(real_seconds * options_.fps));
    for (int64_t i = 0; i < frames && !quit_requested_; ++i) frame();
}

void Runtime::run_hook(Hook hook) {
    auto& list = hooks_[static_cast<size_t>(hook)];
    const size_t n = list.size();  // components enabled during the pass wait for the next one
    for (size_t k = 0; k < n; ++k) {
        Component* c = list[k];
        if (!c || !c->started_) continue;
        try {
            switch (hook) {
                case Hook::Update: c->update(); break;
                case Hook::FixedUpdate: c->fixed_update(); break;
                case Hook::LateUpdate: c->late_update(); break;
                case Hook::Gui: c->on_gui(); break;
            }
        } catch (const std::exception& e) {
            report_exception(*c, e);
        }
    }
}

void Runtime::report_exception(Component& c, const std::exception& e) {
    log::error("exception in " + c.type().name + " on " + c.game_object().path() + ": " + e.what());
}

void Runtime::flush_starts() {
    for (size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i].get();
        if (!c || c->started_ || !c->is_active_and_enabled()) continue;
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
    for (Component* c : live_components()) {
        try {
            c->on_application_quit();
        } catch (const std::exception& e) {
            report_exception(*c, e);
        }
    }
    if (Trace* t = trace("quit")) t->emit("quit", {});
}

void Runtime::refuse_non_finite(const Object& obj, std::string_view what) {
    if (std::find(refused_.begin(), refused_.end(), obj.handle()) != refused_.end()) return;
    refused_.push_back(obj.handle());
    std::string where;
    if (auto* o = dynamic_cast<const GameObject*>(&obj)) where = o->path();
    else if (auto* c = dynamic_cast<const Component*>(&obj)) where = c->game_object().path();
    log::error("refused a non-finite " + std::string(what) + " on " + where);
}

void Runtime::remember_log(std::string_view level, std::string_view text) {
    if (log_lines_.size() < 10000) log_lines_.push_back(std::string(level) + ": " + std::string(text));
}

void Runtime::trace_active(GameObject& obj, bool value) {
    if (Trace* t = trace("active"); t && obj.in_world_) t->emit("active", {{"path", obj.path()}, {"value", value}});
}

}  // namespace engine
