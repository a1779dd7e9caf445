/*
 * Connects coroutine tasks to the current runtime's scheduler. A Task owns its frame until
 * start_task passes it on; each co_await of a Wait then either continues at once or parks the task
 * under its promise id.
 */
#include "engine/tasks.h"

#include "engine/http.h"
#include "engine/scenes.h"
#include "runtime/runtime.h"

namespace engine {

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Emptied so the source's destructor leaves the moved frame alone.
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

TaskId start_task(Component& owner, Task task) { return Runtime::current().scheduler().start(owner, std::move(task)); }
void stop_task(TaskId id) { Runtime::current().scheduler().stop(id); }
bool task_running(TaskId id) { return Runtime::current().scheduler().running(id); }

bool Wait::await_ready() const noexcept {
    // The target's type is known only from kind, so the two must be set together, as wait_for
    // does.
    if (kind == WaitKind::Http) return static_cast<const HttpRequest*>(target)->done();
    if (kind == WaitKind::SceneLoad) return static_cast<const SceneLoad*>(target)->done();
    return false;
}

void Wait::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Runtime::current().scheduler().park(h.promise().id, *this);
}

Wait wait_for(const HttpRequest& request) { return {WaitKind::Http, 0.0, &request}; }
Wait wait_for(const SceneLoad& load) { return {WaitKind::SceneLoad, 0.0, &load}; }

}  // namespace engine
