// Animator components on the controller state machines; the animation system evaluates every
// enabled animator once a frame, after the frame's updates, calls and tasks.
#include <algorithm>

#include "engine/animation.h"
#include "engine/log.h"
#include "runtime/animation/animation_system.h"
#include "runtime/animation/animator_controller.h"
#include "runtime/animation/backend/instance.h"
#include "runtime/content/content.h"
#include "runtime/physics/physics_system.h"
#include "runtime/services.h"
#include "runtime/trace.h"

namespace engine {

// The parser reports trouble in its result; here a missing controller becomes a ContentError
// carrying the parser's message, so callers never receive a null controller.
std::shared_ptr<AnimatorController> parse_animator_controller(const std::string& text, const std::string& file,
                                                              const std::string& name) {
    auto result = engine::backend::anim::parse_controller(text, file);
    if (!result.controller) throw ContentError(result.error);
    return std::make_shared<AnimatorController>(AnimatorController{name, result.controller});
}

// A child object that the controller's curves move, and where it stands when none does.
struct CurveBinding {
    Ref<GameObject> target;  // null when the object has no such child
    glm::vec3 rest_position{0.0f};
    glm::quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Animator::State {
    std::shared_ptr<AnimatorController> controller;  // the one the instance runs
    std::unique_ptr<engine::backend::anim::ControllerInstance> instance;
    // One per curve target of the controller, found at the first pose.
    std::vector<CurveBinding> curves;
    bool curves_bound = false;
};

namespace {

// An event calls the named operation on the first component of the object that has it.
void call_event(Animator& a, const backend::anim::Notice& n, ObjectTable& objects) {
    for (auto& c : a.game_object().components()) {
        const OpInfo* op = c->type().find_op(n.operation);
        if (!op) continue;
        OpArg arg;
        arg.kind = op->arg;
        arg.i = n.arg.type == backend::anim::ArgType::Int ? n.arg.i : static_cast<int>(n.arg.f);
        arg.f = n.arg.type == backend::anim::ArgType::Float ? n.arg.f : static_cast<float>(n.arg.i);
        arg.s = n.arg.s;
        try {
            op->call(*c, arg);
        } catch (const std::exception& e) {
            objects.report_exception(*c, e);
        }
        return;
    }
    log::warn_once("animation event '" + n.operation + "' on " + a.game_object().path() +
                   " finds no component with that operation");
}

void evaluate(Animator& a, float dt, ObjectTable& objects, TraceTap& traces) {
    if (!a.state || !a.state->instance) return;
    const Ref<Animator> self(a);
    auto notices = a.state->instance->evaluate(dt * a.speed);
    for (auto& n : notices) {
        if (!self) return;
        if (n.kind == backend::anim::Notice::Kind::StateEntered) {
            if (Trace* t = traces.trace("state")) t->emit("state", {{"path", a.game_object().path()}, {"state", n.state}});
            continue;
        }
        call_event(a, n, objects);
    }
}

void bind_curves(Animator& a) {
    Animator::State& st = *a.state;
    st.curves_bound = true;
    for (const std::string& path : st.instance->data().curve_targets) {
        CurveBinding& b = st.curves.emplace_back();
        GameObject* target = a.game_object().find_child(path);
        if (!target) {
            log::warn_once(a.game_object().path() + ": animator '" + st.controller->name + "' has no child '" + path + "' to move");
            continue;
        }
        b.target = target;
        b.rest_position = target->transform().local_position();
        b.rest_rotation = target->transform().local_rotation();
    }
}

// Puts each target where the current state's curve has it at the state's normalised time, or at
// its rest pose when the state has no curve for it. While a transition blends a state in, that
// state's curve leads: an attack's wind-up starts with the blend, not after it. Only a change is
// written, so a fighter at rest leaves its transforms and the physics world untouched.
void pose_curves(Animator& a, PhysicsSystem& physics) {
    if (!a.state || !a.state->instance || a.state->instance->data().curve_targets.empty()) return;
    if (!a.state->curves_bound) bind_curves(a);
    const backend::anim::ControllerInstance& instance = *a.state->instance;
    const backend::anim::State& state = instance.current_state();
    const backend::anim::State* incoming = instance.next_state();
    for (size_t i = 0; i < a.state->curves.size(); ++i) {
        const CurveBinding& b = a.state->curves[i];
        GameObject* target = b.target.get();
        if (!target) continue;
        glm::vec3 position = b.rest_position;
        glm::quat rotation = b.rest_rotation;
        Transform& t = target->transform();
        const auto* curve = incoming ? incoming->curve_for(static_cast<int>(i)) : nullptr;
        const backend::anim::State& playing = curve ? *incoming : state;
        const double time = curve ? instance.next_normalized_time() : instance.normalized_time();
        if (!curve) curve = state.curve_for(static_cast<int>(i));
        if (curve) {
            const backend::anim::CurveKey k = backend::anim::sample(*curve, time, playing.loop);
            position = k.position;
            rotation = quat_from_euler(k.rotation);
            // Keys are in the animator object's frame; a deeper target's parent has its own.
            const Transform& own = a.transform();
            if (Transform* parent = t.parent(); parent && parent != &own) {
                position = parent->inverse_transform_point(own.transform_point(position));
                rotation = glm::inverse(parent->rotation()) * own.rotation() * rotation;
            }
        }
        if (t.local_position() == position && t.local_rotation() == rotation) continue;
        t.set_local_position(position);
        t.set_local_rotation(rotation);
        // The probes of the coming fixed updates ask the physics world: it sees the move now.
        physics.place_colliders_under(*target);
    }
}

// Back to rest before a controller with other curves takes over.
void release_curves(Animator& a) {
    if (!a.state) return;
    for (const CurveBinding& b : a.state->curves) {
        if (GameObject* target = b.target.get()) {
            target->transform().set_local_position(b.rest_position);
            target->transform().set_local_rotation(b.rest_rotation);
        }
    }
    a.state->curves.clear();
    a.state->curves_bound = false;
}

void trace_param(Animator& a, std::string_view name, Trace::Fields value, bool trigger) {
    Services* s = services_or_null();
    Trace* trace = s ? s->traces.trace("anim", name) : nullptr;
    if (!trace) return;
    Trace::Fields f(Trace::Fields::value_t::object);
    f["path"] = a.game_object().path();
    f["param"] = std::string(name);
    if (trigger) f["trigger"] = true;
    else f["value"] = std::move(value);
    trace->emit("anim", std::move(f));
}

}  // namespace

void AnimationSystem::pose_curves() {
    for (Animator* a : animators_) engine::pose_curves(*a, physics_);
}

void AnimationSystem::advance(float dt) {
    // Animators enabled or destroyed by an event of this pass are handled from the next one.
    const std::vector<Animator*> now = animators_;
    for (Animator* a : now) {
        if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
        evaluate(*a, dt, objects_, traces_);
    }
}

Animator::Animator() = default;
// Defined here, where State is complete, because destroying the pointer to it needs the full type.
Animator::~Animator() = default;

void Animator::set_controller(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    if (!state) state = std::make_unique<State>();
    release_curves(*this);
    state->controller = controller;
    state->instance.reset();
    if (!controller || !controller->data) return;
    const std::string path = game_object().path();
    state->instance = std::make_unique<engine::backend::anim::ControllerInstance>(
        controller->data, [path](const std::string& message) { log::warning(path + ": " + message); });
}

void Animator::awake() { set_controller(controller); }

void Animator::on_enable() {
    if (state && state->controller != controller) set_controller(controller);
    services().animation.add(*this);
}

void Animator::on_disable() { services().animation.remove(*this); }

#define BRAWL_WITH_INSTANCE(body)                                                                     \
    do {                                                                                              \
        if (!state || !state->instance) {                                                             \
            log::warn_once("animator on " + game_object().path() + " has no controller");             \
            return;                                                                                   \
        }                                                                                             \
        body;                                                                                         \
    } while (0)

void Animator::set_int(std::string_view name, int value) {
    // Traced before the instance check, so the attempt shows in the trace even when the animator
    // has no controller.
    trace_param(*this, name, value, false);
    BRAWL_WITH_INSTANCE(state->instance->set_int(name, value));
}
void Animator::set_float(std::string_view name, float value) {
    trace_param(*this, name, value, false);
    BRAWL_WITH_INSTANCE(state->instance->set_float(name, value));
}
void Animator::set_bool(std::string_view name, bool value) {
    trace_param(*this, name, value, false);
    BRAWL_WITH_INSTANCE(state->instance->set_bool(name, value));
}
void Animator::set_trigger(std::string_view name) {
    trace_param(*this, name, nullptr, true);
    BRAWL_WITH_INSTANCE(state->instance->set_trigger(name));
}
void Animator::reset_trigger(std::string_view name) { BRAWL_WITH_INSTANCE(state->instance->reset_trigger(name)); }
void Animator::play(std::string_view s) { BRAWL_WITH_INSTANCE(state->instance->play(s)); }
#undef BRAWL_WITH_INSTANCE

// Unlike the setters, the getters give 0 or false without a warning when there is no instance.
int Animator::get_int(std::string_view name) const { return state && state->instance ? state->instance->get_int(name) : 0; }
float Animator::get_float(std::string_view name) const { return state && state->instance ? state->instance->get_float(name) : 0.0f; }
bool Animator::get_bool(std::string_view name) const { return state && state->instance && state->instance->get_bool(name); }

AnimatorStateInfo Animator::current_state_info() const {
    AnimatorStateInfo info;
    // Without an instance the caller gets the default-constructed info.
    if (!state || !state->instance) return info;
    const auto& s = state->instance->current_state();
    info.name = s.name;
    info.tag = s.tag;
    info.length = s.length;
    info.loop = s.loop;
    info.normalized_time = state->instance->normalized_time();
    return info;
}

// The animator keeps ownership: the pointer is dead once set_controller runs or the animator is
// destroyed, so fetch it anew rather than storing it.
const backend::anim::ControllerInstance* controller_instance(const Animator& a) {
    return a.state ? a.state->instance.get() : nullptr;
}

bool Animator::is_in_transition() const { return state && state->instance && state->instance->in_transition(); }

// The running state is not among the fields; awake builds it from controller.
void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("avatar", &Animator::avatar)
        .field("apply_root_motion", &Animator::apply_root_motion)
        .field("speed", &Animator::speed);
}
BRAWL_COMPONENT(Animator)

}  // namespace engine
