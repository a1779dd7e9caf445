/*
 * Runs components' delayed calls and coroutine tasks from queues checked against the time passed
 * in. Cancelling or stopping leaves queue entries in place: a call is dropped on coming due if a
 * recorded cancellation covers its sequence number, and a task entry is skipped if its task is
 * gone or has parked again. A task alternates between resume, which runs it to its next
 * suspension, and park, which files it under what it awaits. Owners are kept as handles and
 * resolved before work runs, so nothing runs for one that no longer resolves.
 */
#include "runtime/scheduler.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& [id, rec] : tasks_)
        if (rec.handle) rec.handle.destroy();
}

// ---- delayed calls ----

void Scheduler::invoke(Component& c, const OpInfo& op, double due, double period) {
    calls_.push_back(Call{due, ++call_seq_, c.handle(), &op, period});
    std::push_heap(calls_.begin(), calls_.end(), std::greater<>{});
}

// Stores the newest sequence number issued, so later invokes stay live: with calls 4 and 5 queued
// the record holds 5, and a new call 6 still runs.
void Scheduler::cancel_invokes(const Component& c, std::string_view op) {
    cancels_[c.handle().index].emplace_back(std::string(op), call_seq_);
}

bool Scheduler::cancelled(const Call& call) const {
    auto it = cancels_.find(call.owner.index);
    if (it == cancels_.end()) return false;
    for (auto& [op, upto] : it->second)
        if (call.seq <= upto && (op.empty() || op == call.op->name)) return true;
    return false;
}

// Cancelled calls may still sit in the heap, so each match is also tested against the records.
bool Scheduler::is_invoking(const Component& c, std::string_view op) const {
    for (auto& call : calls_)
        if (call.owner == c.handle() && (op.empty() || call.op->name == op) && !cancelled(call)) return true;
    return false;
}

void Scheduler::run_due_calls(double now) {
    while (!calls_.empty() && calls_.front().due <= now) {
        std::pop_heap(calls_.begin(), calls_.end(), std::greater<>{});
        Call call = calls_.back();
        calls_.pop_back();
        auto* owner = static_cast<Component*>(Object::resolve(call.owner));
        if (!owner || cancelled(call)) continue;
        // Queued again before the operation runs, so the operation can cancel its own repetition.
        // Counting from due instead of now keeps the rhythm and catches up: due 1.0, period 0.5
        // and now 2.2 give runs at 1.0, 1.5 and 2.0, with 2.5 left queued.
        if (call.period > 0) invoke(*owner, *call.op, call.due + call.period, call.period);
        call.op->call(*owner, OpArg{});
    }
    // With no call queued, no record can match any more, since later calls get higher numbers.
    if (calls_.empty()) cancels_.clear();
}

// ---- stepped tasks ----

TaskId Scheduler::start(Component& owner, Task task) {
    auto h = task.release();
    if (!h) return {};
    const uint64_t id = next_task_++;
    // Must be set before the first resume, because a wait hands this id to park.
    h.promise().id = id;
    tasks_[id] = TaskRecord{h, owner.handle()};
    tasks_by_owner_[owner.handle().index].push_back(id);
    resume(id, 0);
    return {id};
}

void Scheduler::resume(uint64_t id, uint64_t wait_seq) {
    auto it = tasks_.find(id);
    if (it == tasks_.end() || it->second.running) return;
    if (wait_seq != 0 && it->second.wait_seq != wait_seq) return;  // a stale queue entry
    if (!Object::resolve(it->second.owner)) {
        destroy(id);
        return;
    }
    it->second.running = true;
    it->second.handle.resume();
    finish_if_done(id);
}

// Looks the task up afresh: the resumed code may have started other tasks, and an insertion can
// invalidate iterators into the map.
void Scheduler::finish_if_done(uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    it->second.running = false;
    if (it->second.handle.done() || it->second.stop_requested) destroy(id);
}

void Scheduler::destroy(uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    if (it->second.running) {  // stopped from inside itself: finish when it suspends
        it->second.stop_requested = true;
        return;
    }
    auto h = it->second.handle;
    auto owner = it->second.owner;
    // Both maps forget the task before its frame is destroyed, so destructors in the frame that
    // call back here don't find it.
    tasks_.erase(it);
    auto by = tasks_by_owner_.find(owner.index);
    if (by != tasks_by_owner_.end()) {
        auto& v = by->second;
        v.erase(std::remove(v.begin(), v.end(), id), v.end());
        if (v.empty()) tasks_by_owner_.erase(by);
    }
    h.destroy();
}

void Scheduler::stop(TaskId id) { destroy(id.value); }

bool Scheduler::running(TaskId id) const {
    auto it = tasks_.find(id.value);
    return it != tasks_.end() && !it->second.stop_requested;
}

void Scheduler::stop_all_of(const Component& owner) {
    auto by = tasks_by_owner_.find(owner.handle().index);
    if (by == tasks_by_owner_.end()) return;
    // Copied because destroy removes ids from the owner's list during the loop.
    const std::vector<uint64_t> ids = by->second;
    for (uint64_t id : ids) destroy(id);
}

void Scheduler::park(uint64_t id, const Wait& wait) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The first number is 1, which leaves 0 free for start's resume without a stale check.
    const uint64_t ws = ++wait_seq_;
    it->second.wait_seq = ws;
    switch (wait.kind) {
        case WaitKind::GameSeconds: game_waits_.push({game_now + wait.seconds, ws, id, ws}); break;
        case WaitKind::RealSeconds: real_waits_.push({real_now + wait.seconds, ws, id, ws}); break;
        case WaitKind::NextFrame: frame_waits_.push_back({0, ws, id, ws}); break;
        case WaitKind::NextFixedStep: fixed_waits_.push_back({0, ws, id, ws}); break;
        case WaitKind::Http:
        case WaitKind::SceneLoad: target_waits_[wait.target].push_back({0, ws, id, ws}); break;
    }
}

// Only queues the waiters; they resume in the next run_due_tasks. With nobody waiting, nothing is
// remembered.
void Scheduler::target_done(const void* target) {
    auto it = target_waits_.find(target);
    if (it == target_waits_.end()) return;
    for (auto& t : it->second) targets_done_.push_back(t);
    target_waits_.erase(it);
}

void Scheduler::run_due_tasks(double game, double real) {
    // Next-frame waits became due when the frame began, then finished requests and loads,
    // then game-time waits in due order, then real-time waits in due order. Entries parked while this runs wait for a later frame.
    std::vector<Timed> due;
    due.swap(frame_waits_);
    due.insert(due.end(), targets_done_.begin(), targets_done_.end());
    targets_done_.clear();
    std::vector<Timed> timed;
    while (!game_waits_.empty() && game_waits_.top().due <= game) {
        timed.push_back(game_waits_.top());
        game_waits_.pop();
    }
    while (!real_waits_.empty() && real_waits_.top().due <= real) {
        timed.push_back(real_waits_.top());
        real_waits_.pop();
    }
    due.insert(due.end(), timed.begin(), timed.end());
    for (const Timed& t : due) resume(t.task, t.wait_seq);
}

void Scheduler::run_fixed_step_tasks() {
    std::vector<Timed> due;
    // Swapped out first, so a task that waits for another fixed step lands in the emptied list and
    // runs next time.
    due.swap(fixed_waits_);
    for (const Timed& t : due) resume(t.task, t.wait_seq);
}

}  // namespace engine
