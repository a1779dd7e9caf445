#pragma once
// One running animation controller: parameter values, the current state of layer 0 and the
// transition in progress. Knows nothing of scene objects; evaluate() reports what happened.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/animation/backend/controller.h"

namespace engine::backend::anim {

// Something evaluate() reports, in the order it happened.
struct Notice {
    enum class Kind { StateEntered, Event };
    Kind kind = Kind::StateEntered;
    std::string state;      // the state entered, or the state whose event fired
    std::string operation;  // Event: the operation to call
    EventArg arg;           // Event: its argument
};

class ControllerInstance {
public:
    using WarningSink = std::function<void(const std::string& message)>;

    // Starts in the default state; its entry is reported by the first evaluate().
    explicit ControllerInstance(std::shared_ptr<const ControllerData> data, WarningSink warn = {});

    // A name that is not a parameter of that type is ignored, and warned about once per name
    // and type. Values take effect at the next evaluate().
    void set_int(std::string_view name, int value);
    void set_float(std::string_view name, float value);
    void set_bool(std::string_view name, bool value);
    void set_trigger(std::string_view name);    // stays set until a transition consumes it
    void reset_trigger(std::string_view name);
    int get_int(std::string_view name) const;   // 0 when unknown
    float get_float(std::string_view name) const;
    bool get_bool(std::string_view name) const;

    // One step of dt seconds (negative or not finite counts as 0), in this order: the reports
    // left by play() or the start; at most one transition starts (none while one is in
    // progress): the any-state ones, then the current state's, each in file order; the current
    // state, and the destination of a transition in progress, advance and fire the events
    // whose time they cross; a transition whose duration has passed completes, and its
    // destination is reported as entered.
    std::vector<Notice> evaluate(float dt);

    // Enters a state at once at time 0, dropping a transition in progress. The entry is
    // reported by the next evaluate(). An unknown state is ignored with a warning, once.
    void play(std::string_view state);

    // During a transition the current state is still the source state.
    const State& current_state() const { return data_->states[current_.state]; }
    // 1 per pass; keeps growing while looping, stops at 1 otherwise.
    float normalized_time() const { return static_cast<float>(current_.time); }
    bool in_transition() const { return next_.has_value(); }
    const State* next_state() const { return next_ ? &data_->states[next_->state] : nullptr; }
    // Of the state a transition leads to; 0 when none is in progress.
    float next_normalized_time() const { return next_ ? static_cast<float>(next_->time) : 0.0f; }
    const ControllerData& data() const { return *data_; }
    // The value of parameter i of data().parameters: ints and floats as numbers, bools and
    // triggers as 0 or 1.
    double value_at(int i) const {
        const Value& v = values_[static_cast<size_t>(i)];
        switch (data_->parameters[static_cast<size_t>(i)].type) {
            case ParamType::Int: return v.i;
            case ParamType::Float: return v.f;
            default: return v.b ? 1.0 : 0.0;
        }
    }

private:
    struct Playing {
        int state = 0;
        double time = 0.0;  // normalised
        bool fresh = true;  // not advanced since entered: events at exactly time 0 are still due
    };
    struct Value {
        int i = 0;
        float f = 0.0f;
        bool b = false;  // bool and trigger
    };

    int find(std::string_view name, ParamType type) const;
    void warn_once(std::string key, const std::string& message) const;
    bool holds(const Transition& t) const;
    const Transition* choose_transition() const;
    void start(const Transition& t, std::vector<Notice>& out);
    void advance(Playing& p, double dt, std::vector<Notice>& out) const;

    std::shared_ptr<const ControllerData> data_;
    WarningSink warn_;
    std::vector<Value> values_;
    Playing current_;
    std::optional<Playing> next_;
    float duration_ = 0.0f;  // of the transition in progress
    double elapsed_ = 0.0;
    std::vector<Notice> pending_;
    mutable std::set<std::string> warned_;
};

}  // namespace engine::backend::anim
