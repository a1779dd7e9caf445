#pragma once
// Animation controllers: per-character state machines read from content/animators/.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

struct AnimatorController;  // the parsed controller file; shared by every animator using it

struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float normalized_time = 0.0f;  // 1 per pass through the state; keeps growing when looping
    float length = 0.0f;           // seconds
    bool loop = false;
    bool is_name(std::string_view n) const { return name == n; }
    bool is_tag(std::string_view t) const { return !t.empty() && tag == t; }
};

// Runs a controller on its object. Parameters set during a frame take effect when the
// controllers evaluate, after the delayed calls and tasks of that frame. A parameter the
// controller does not define is logged once and ignored.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<Avatar> avatar;  // skeleton definition; replaceable at run time
    bool apply_root_motion = false;
    float speed = 1.0f;

    void set_int(std::string_view name, int value);
    void set_float(std::string_view name, float value);
    void set_bool(std::string_view name, bool value);
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    int get_int(std::string_view name) const;
    float get_float(std::string_view name) const;
    bool get_bool(std::string_view name) const;

    // Layer 0. During a transition the current state is still the source state.
    AnimatorStateInfo current_state_info() const;
    bool is_in_transition() const;
    // Jumps to a state at once, without a transition.
    void play(std::string_view state);
    void set_controller(std::shared_ptr<AnimatorController> c);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Animator>& t);

    // Backend state owned by the runtime's animation system.
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
