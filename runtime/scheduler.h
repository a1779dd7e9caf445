#pragma once
// Delayed calls by operation name and stepped tasks (coroutines), owned by their components.
// Pending entries sit in heaps keyed by due time, so a frame with nothing due costs the same
// whatever the number pending.
#include <coroutine>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/registry.h"
#include "engine/tasks.h"

namespace engine {

class Scheduler {
public:
    ~Scheduler();

    // Delayed calls.
    void invoke(Component& c, const OpInfo& op, double due, double period);
    void cancel_invokes(const Component& c, std::string_view op);  // "" = all
    bool is_invoking(const Component& c, std::string_view op) const;
    // Runs the calls due at game time `now`, in due order.
    void run_due_calls(double now);

    // Stepped tasks.
    TaskId start(Component& owner, Task task);
    void stop(TaskId id);
    bool running(TaskId id) const;
    void stop_all_of(const Component& owner);
    void park(uint64_t task, const Wait& wait);
    // Tasks whose wait is over, resumed in the order they became due.
    void run_due_tasks(double game_now, double real_now);
    void run_fixed_step_tasks();
    // An HTTP request or scene load that tasks may wait for finished.
    void target_done(const void* target);

    double game_now = 0.0;
    double real_now = 0.0;

private:
    struct Call {
        double due;
        uint64_t seq;
        Handle owner;
        const OpInfo* op;
        double period;  // > 0: repeating
        bool operator>(const Call& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct TaskRecord {
        std::coroutine_handle<Task::promise_type> handle;
        Handle owner;
        uint64_t wait_seq = 0;  // bumped each time it parks; stale queue entries are skipped
        bool running = false;
        bool stop_requested = false;
    };
    struct Timed {
        double due;
        uint64_t seq;
        uint64_t task;
        uint64_t wait_seq;
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    using MinHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;

    void resume(uint64_t task, uint64_t wait_seq);
    void finish_if_done(uint64_t task);
    void destroy(uint64_t task);

    bool cancelled(const Call& c) const;

    std::vector<Call> calls_;  // a min-heap on (due, seq)
    uint64_t call_seq_ = 0;
    // Cancellations are rare: record them and drop matching entries as they come due.
    std::unordered_map<uint32_t, std::vector<std::pair<std::string, uint64_t>>> cancels_;  // owner index -> (op, up to seq)

    std::unordered_map<uint64_t, TaskRecord> tasks_;
    std::unordered_map<uint32_t, std::vector<uint64_t>> tasks_by_owner_;
    uint64_t next_task_ = 1;
    uint64_t wait_seq_ = 0;
    MinHeap game_waits_;
    MinHeap real_waits_;
    std::vector<Timed> frame_waits_;
    std::vector<Timed> fixed_waits_;
    std::unordered_map<const void*, std::vector<Timed>> target_waits_;
    std::vector<Timed> targets_done_;
};

}  // namespace engine
