/*
 * Plays one controller: it holds the parameter values and the position in the current state, and
 * reports what happened as notices. Callers set parameters by name, then call evaluate, which
 * starts at most one transition, moves time forward and returns entered states and crossed events
 * in order. While a blend runs, next_ holds the target and both states advance; current_ changes
 * only when the blend is over. State and parameter indices in the data are used without range
 * checks, relying on parse_controller having resolved them.
 */
#include "runtime/animation/backend/instance.h"

#include <algorithm>
#include <cmath>

namespace engine::backend::anim {

namespace {
Notice entered(const State& s) { return {Notice::Kind::StateEntered, s.name, {}, {}}; }
}  // namespace

// data must not be null. values_ gets one slot per parameter in the same order, so a condition's
// parameter index fits both lists.
ControllerInstance::ControllerInstance(std::shared_ptr<const ControllerData> data, WarningSink warn)
    : data_(std::move(data)), warn_(std::move(warn)) {
    for (const Parameter& p : data_->parameters) values_.push_back({p.default_int, p.default_float, p.default_bool});
    current_.state = data_->default_state;
    pending_.push_back(entered(current_state()));
}

// Name and type must both match. On a mismatch setters do nothing and getters return zero or
// false; set_int on a float "Speed" warns that it is declared as float.
int ControllerInstance::find(std::string_view name, ParamType type) const {
    int index = data_->find_parameter(name);
    if (index >= 0 && data_->parameters[index].type == type) return index;
    std::string message = data_->source + ": no " + param_type_name(type) + " parameter \"" + std::string(name) + "\"";
    if (index >= 0) message += std::string(" (declared as ") + param_type_name(data_->parameters[index].type) + ")";
    warn_once(std::string(param_type_name(type)) + ":" + std::string(name), message);
    return -1;
}

// insert reports true only for a new key, so a call repeated every frame warns once. The key
// includes the type, so one name requested as two types gives two warnings.
void ControllerInstance::warn_once(std::string key, const std::string& message) const {
    if (warned_.insert(std::move(key)).second && warn_) warn_(message);
}

void ControllerInstance::set_int(std::string_view name, int value) {
    if (int i = find(name, ParamType::Int); i >= 0) values_[i].i = value;
}

void ControllerInstance::set_float(std::string_view name, float value) {
    if (int i = find(name, ParamType::Float); i >= 0) values_[i].f = value;
}

void ControllerInstance::set_bool(std::string_view name, bool value) {
    if (int i = find(name, ParamType::Bool); i >= 0) values_[i].b = value;
}

// A trigger uses the bool slot and stays set until a transition testing it starts or reset_trigger
// clears it.
void ControllerInstance::set_trigger(std::string_view name) {
    if (int i = find(name, ParamType::Trigger); i >= 0) values_[i].b = true;
}

void ControllerInstance::reset_trigger(std::string_view name) {
    if (int i = find(name, ParamType::Trigger); i >= 0) values_[i].b = false;
}

int ControllerInstance::get_int(std::string_view name) const {
    int i = find(name, ParamType::Int);
    return i >= 0 ? values_[i].i : 0;
}

float ControllerInstance::get_float(std::string_view name) const {
    int i = find(name, ParamType::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}

bool ControllerInstance::get_bool(std::string_view name) const {
    int i = find(name, ParamType::Bool);
    return i >= 0 && values_[i].b;
}

bool ControllerInstance::holds(const Transition& t) const {
    if (t.exit_time) {
        // Time counts passes. In a loop with exit time 0.9, time 2.95 gives 0.95 and holds, while
        // 3.1 gives 0.1 and does not. With exit time 1 the whole count is used, since a fraction
        // never reaches 1.
        double time = current_.time;
        // Below 1 the exit time comes round in every pass of a looping state.
        if (current_state().loop && *t.exit_time < 1.0f) time -= std::floor(time);
        if (time < *t.exit_time) return false;
    }
    for (const Condition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Equals: ok = v.i == c.int_value; break;
            case ConditionMode::NotEquals: ok = v.i != c.int_value; break;
            case ConditionMode::Greater:
                // Greater and Less serve both int and float, so the parameter's type picks the
                // field.
                ok = data_->parameters[c.parameter].type == ParamType::Int ? v.i > c.int_value : v.f > c.float_value;
                break;
            case ConditionMode::Less:
                ok = data_->parameters[c.parameter].type == ParamType::Int ? v.i < c.int_value : v.f < c.float_value;
                break;
            case ConditionMode::True:
            case ConditionMode::Set: ok = v.b; break;
            case ConditionMode::False: ok = !v.b; break;
        }
        if (!ok) return false;
    }
    return true;
}

// The first match wins, any-state transitions before the state's own. A state's own transition may
// lead back to itself without can_reenter.
const Transition* ControllerInstance::choose_transition() const {
    if (!current_state().ignore_any_state)
        for (const Transition& t : data_->any_state)
            if ((t.to != current_.state || t.can_reenter) && holds(t)) return &t;
    for (const Transition& t : current_state().transitions)
        if (holds(t)) return &t;
    return nullptr;
}

void ControllerInstance::start(const Transition& t, std::vector<Notice>& out) {
    // Triggers are consumed when the transition starts, not when its blend ends, and only those it
    // tests.
    for (const Condition& c : t.conditions)
        if (c.mode == ConditionMode::Set) values_[c.parameter].b = false;
    if (t.duration > 0.0f) {
        next_ = Playing{t.to};
        duration_ = t.duration;
        elapsed_ = 0.0;
        return;
    }
    // Without a blend the switch happens before evaluate advances time, so the new state receives
    // this step and its entry notice precedes its events.
    current_ = Playing{t.to};
    out.push_back(entered(current_state()));
}

void ControllerInstance::advance(Playing& p, double dt, std::vector<Notice>& out) const {
    const State& s = data_->states[p.state];
    double from = p.time;
    // With length 2 and speed 1, a dt of 0.5 adds 0.25 of a pass.
    double to = from + dt * s.speed / s.length;
    if (!s.loop) to = std::min(to, 1.0);
    // An event at time e fires in pass k when k + e lies in (from, to], or at from itself
    // when the state has only just been entered. A step so long that it crosses more passes
    // than max_event_passes (a huge speed) fires the events of the last ones only.
    constexpr double max_event_passes = 64.0;
    // Going from 0.8 to 1.3 visits passes 0 and 1, so an event at 0.9 fires before one at 0.1.
    // Going from 0 to 1000.5 starts at pass 936.
    for (double pass = std::max(std::floor(from), std::floor(to) - max_event_passes); pass <= std::floor(to); ++pass) {
        for (const StateEvent& e : s.events) {
            double at = pass + e.time;
            if ((at > from || (p.fresh && at == from)) && at <= to)
                out.push_back({Notice::Kind::Event, s.name, e.operation, e.arg});
        }
    }
    p.time = to;
    // The next step begins where this one ended; without clearing fresh, an event exactly there
    // would fire twice.
    p.fresh = false;
}

std::vector<Notice> ControllerInstance::evaluate(float dt) {
    std::vector<Notice> out = std::move(pending_);
    pending_.clear();
    // A negative, infinite or NaN dt counts as zero; transitions are still tried.
    double step = std::isfinite(dt) && dt > 0.0f ? dt : 0.0;
    // No transition is chosen during a blend. Exit times are compared with the time before this
    // step, so reaching one takes effect in the next call.
    if (!next_)
        if (const Transition* t = choose_transition()) start(*t, out);
    advance(current_, step, out);
    if (next_) {
        advance(*next_, step, out);
        // The call that starts a blend also counts towards it: with duration 0.25 and steps of
        // 0.1, the third call ends it.
        elapsed_ += step;
        if (elapsed_ >= duration_) {
            // The target keeps the time it gathered while blending, and events it fired meanwhile
            // come before its entry notice.
            current_ = *next_;
            next_.reset();
            out.push_back(entered(current_state()));
        }
    }
    return out;
}

// Switches at once, dropping any blend and leaving triggers as they are; naming the current state
// replaces its playback too. The notice waits for the next evaluate, and an unknown name changes
// nothing.
void ControllerInstance::play(std::string_view state) {
    int index = data_->find_state(state);
    if (index < 0) {
        warn_once("state:" + std::string(state), data_->source + ": no state \"" + std::string(state) + "\"");
        return;
    }
    current_ = Playing{index};
    next_.reset();
    pending_.push_back(entered(current_state()));
}

}  // namespace engine::backend::anim
