#pragma once
// Stepped tasks: C++20 coroutines owned by a component.
//
//   engine::Task Door::open_slowly() {
//       co_await engine::wait_seconds(1.0f);
//       ...
//   }
//   engine::start_task(*this, open_slowly());
//
// Starting a task runs it at once up to its first wait. A task ends when it returns, when its
// object is deactivated, when its component is destroyed, or on stop_all_tasks(). After every
// co_await, look scene objects up again: anything may have been destroyed meanwhile.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class Component;
class HttpRequest;
class SceneLoad;

class Task {
public:
    struct promise_type {
        uint64_t id = 0;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

// Identifies a started task; stays valid (and reads as finished) after the task ends.
struct TaskId {
    uint64_t value = 0;
};

TaskId start_task(Component& owner, Task task);
void stop_task(TaskId id);
bool task_running(TaskId id);

enum class WaitKind { GameSeconds, RealSeconds, NextFrame, NextFixedStep, Http, SceneLoad };

// The awaitable every wait returns; the runtime parks the coroutine in the matching queue.
struct Wait {
    WaitKind kind;
    double seconds = 0.0;
    const void* target = nullptr;  // the request or scene load for Http and SceneLoad
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Game seconds: paused while the time scale is 0.
inline Wait wait_seconds(double seconds) { return {WaitKind::GameSeconds, seconds}; }
// Real seconds: advance whatever the time scale.
inline Wait wait_real_seconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
inline Wait next_frame() { return {WaitKind::NextFrame}; }
// Resumes right after the next physics step and its callbacks.
inline Wait next_fixed_step() { return {WaitKind::NextFixedStep}; }
Wait wait_for(const HttpRequest& request);
Wait wait_for(const SceneLoad& load);

}  // namespace engine
