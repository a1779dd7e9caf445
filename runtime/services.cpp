// engine/ functions for time, tasks, scenes, the application, randomness and the log.

#include "engine/app.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/tasks.h"
#include "engine/time.h"
#include "runtime/content/content.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace engine {

// ---- time ----
namespace time {
float delta() { return Runtime::current().frame_delta(); }
float unscaled_delta() { return Runtime::current().unscaled_delta(); }
float fixed_delta() { return Runtime::fixed_delta; }
double game_time() { return Runtime::current().game_time(); }
double real_time() { return Runtime::current().real_time(); }
// Both times are game time, so the result doesn't follow the real clock.
double time_since_level_load() { return Runtime::current().game_time() - Runtime::current().level_load_time(); }
float time_scale() { return Runtime::current().time_scale(); }
void set_time_scale(float scale) { Runtime::current().set_time_scale(scale); }
int64_t frame_count() { return Runtime::current().frame_count(); }
}  // namespace time

// ---- tasks ----
Task& Task::operator=(Task&& o) noexcept {
    // The frame held so far is destroyed before the new one is taken over, and the source is
    // emptied so that one Task alone destroys it. Without the self-check, assigning a Task to
    // itself would destroy its own frame and lose the handle.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

// The task runs up to its first suspension before this returns, so a short one may already be
// finished and its id no longer running.
TaskId start_task(Component& owner, Task task) { return Runtime::current().scheduler().start(owner, std::move(task)); }
// An id that names no task is ignored. A task that stops itself keeps running until it next
// suspends or ends, and is destroyed then.
void stop_task(TaskId id) { Runtime::current().scheduler().stop(id); }
bool task_running(TaskId id) { return Runtime::current().scheduler().running(id); }

// True lets the coroutine continue without suspending. A finished request or load needs this,
// because the scheduler wakes only tasks already parked when the target completes; parking
// afterwards would wait for a signal that has passed. Timed and frame waits return false and so
// suspend even for zero seconds.
bool Wait::await_ready() const noexcept {
    if (kind == WaitKind::Http) return static_cast<const HttpRequest*>(target)->done();
    if (kind == WaitKind::SceneLoad) return static_cast<const SceneLoad*>(target)->done();
    return false;
}

// The id in the promise was written by Scheduler::start, so only a task started there can be found
// again and parked.
void Wait::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Runtime::current().scheduler().park(h.promise().id, *this);
}

// The wait keeps just the address, which is also the key under which the scheduler files the task.
// The request must therefore stay alive and in place until the wait is over.
Wait wait_for(const HttpRequest& request) { return {WaitKind::Http, 0.0, &request}; }
Wait wait_for(const SceneLoad& load) { return {WaitKind::SceneLoad, 0.0, &load}; }

// ---- scenes ----
namespace scenes {
void load(std::string_view name) {
    Runtime& rt = Runtime::current();
    const int index = rt.content().index_of(name);
    if (index < 0) {
        log::error("no scene named '" + std::string(name) + "' in the build list");
        // Unlike load_async, this has no result to hand back, so an unknown name ends here and no
        // load is requested.
        return;
    }
    rt.request_load(index);
}
void load(int build_index) { Runtime::current().request_load(build_index); }
const SceneLoad& load_async(std::string_view name) {
    Runtime& rt = Runtime::current();
    const int index = rt.content().index_of(name);
    if (index < 0) log::error("no scene named '" + std::string(name) + "' in the build list");
    return rt.request_load_async(index);
}
const SceneLoad& load_async(int build_index) { return Runtime::current().request_load_async(build_index); }
std::string active_name() { return Runtime::current().active_scene_name(); }
int active_index() { return Runtime::current().active_scene_index(); }
int build_count() { return static_cast<int>(Runtime::current().content().build().size()); }
int index_of(std::string_view name) { return Runtime::current().content().index_of(name); }
}  // namespace scenes

// ---- application ----
namespace app {
void quit() { Runtime::current().request_quit(); }
// Opens nothing itself: the address is appended to the device's list and, when a trace is
// attached, emitted as a "url" event.
void open_url(std::string_view url) {
    Runtime& rt = Runtime::current();
    rt.device().opened_urls.emplace_back(url);
    if (rt.trace()) rt.trace()->emit("url", {{"value", std::string(url)}});
}
std::string platform() { return Runtime::current().device().platform; }
// The comparison is exact, including case.
bool is_android() { return platform() == "Android"; }
void keep_screen_awake(bool on) { Runtime::current().device().keep_awake = on; }
bool screen_kept_awake() { return Runtime::current().device().keep_awake; }
bool is_installed(std::string_view package) {
    // Matches the whole package name; a prefix doesn't count.
    for (auto& p : Runtime::current().device().installed)
        if (p == package) return true;
    return false;
}
std::vector<std::string> installed_packages() { return Runtime::current().device().installed; }
std::string package_name() { return Runtime::current().device().package; }
std::string setting(std::string_view key) { return Runtime::current().setting(key); }
}  // namespace app

// ---- randomness ----
namespace random {
// These functions draw from the runtime's one generator, so an added or removed draw shifts the
// values that later callers get.
int range(int lo, int hi) { return Runtime::current().rng().range(lo, hi); }
float range(float lo, float hi) { return Runtime::current().rng().range(lo, hi); }
float value() { return Runtime::current().rng().range(0.0f, 1.0f); }
}  // namespace random

// ---- log ----
namespace log {
namespace {
// Without a current runtime the text is dropped. With one, it is remembered even when no trace is
// attached.
void write(const char* level, std::string_view text) {
    Runtime* rt = Runtime::current_or_null();
    if (rt && rt->trace()) rt->trace()->emit("log", {{"level", level}, {"text", std::string(text)}});
    if (rt) rt->remember_log(level, text);
}
}  // namespace
void info(std::string_view text) { write("info", text); }
void warning(std::string_view text) { write("warning", text); }
void error(std::string_view text) { write("error", text); }
void warning_once(std::string_view key, std::string_view text) {
    // The key decides, not the text: a second warning under the same key is dropped even if its
    // wording differs.
    if (Runtime::current().first_warning(key)) warning(text);
}
}  // namespace log

}  // namespace engine
