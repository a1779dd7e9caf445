/*
 * Reads one timed step from JSON, writes it back as JSON, and carries it out on the running game.
 * The names of types, operations and fields are checked against the registry when a step is read
 * or built by set, and the later code dereferences those lookups without testing them again.
 * Objects are looked up only when apply runs, so a selector may name something that does not exist
 * at load time. Bad JSON therefore stops the load, while an object missing during play is only
 * logged.
 */
#include "runtime/scenario_step.h"

#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "runtime/content/content.h"
#include "runtime/content/reading.h"
#include "runtime/field_set.h"
#include "runtime/input_state.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"
#include "runtime/ui_hit.h"

using nlohmann::json;

namespace engine {
namespace {

constexpr float max_screen_units = 100000;

// A position or offset: [x, y, z]; unlike content files, never one number for all three.
glm::vec3 position_of(const json& v, const Where& at) {
    // The length is tested first because the last line dereferences the optional it gets back.
    if (!reading::is_numbers(v, 3)) at.fail("expected [x, y, z]");
    reading::expect_floats(v, at);
    return *reading::vec3_from_json(v);
}

// A point on the screen or the size of one, in UI units.
glm::vec2 screen_pair(const json& v, const Where& at, const char* expected) {
    if (!reading::is_numbers(v, 2)) at.fail(expected);
    reading::expect_floats(v, at);
    return {v[0].get<float>(), v[1].get<float>()};
}

std::string selector_of(const json& v, const Where& at) {
    // A lone "#" is refused because it would leave an empty tag to look for. The string test comes
    // first, since get<std::string> throws its own error on other types.
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>() == "#")
        at.fail("expected an object selector: a path or \"#Tag\"");
    return v.get<std::string>();
}

// "SELECTOR/Type.Operation" or "Type.Operation", checked against the registry.
void read_call(ScenarioStep& step, const json& v, const Where& at) {
    if (!v.is_string()) at.fail("expected \"SELECTOR/Type.Operation\" or \"Type.Operation\"");
    const std::string call = v.get<std::string>();
    // The last slash is the divider, as the selector may hold slashes itself:
    // "Canvas/Menu/Shop.Open" gives selector "Canvas/Menu", type "Shop" and operation "Open".
    const auto slash = call.rfind('/');
    std::string op_part = call;
    if (slash != std::string::npos) {
        step.selector = call.substr(0, slash);
        op_part = call.substr(slash + 1);
    } else if (!call.empty() && call[0] == '#') {
        // Without this, "#Boss.Hit" would be read as an operation of a type called "#Boss", and
        // the message would complain of an unknown type.
        at.fail("expected \"#Tag/Type.Operation\"");
    }
    // Only the part after the last slash is searched, so dots in object names do no harm. The
    // first dot splits: anything after it, further dots included, is the operation.
    const auto dot = op_part.find('.');
    if (dot == std::string::npos) at.fail("expected \"Type.Operation\"");
    step.type = op_part.substr(0, dot);
    step.operation = op_part.substr(dot + 1);
    // Both lookups must succeed here: read and apply repeat them later and use the results
    // directly.
    const TypeInfo* type = Registry::get().find(step.type);
    if (!type) at.fail("unknown component type '" + step.type + "'");
    if (!type->find_op(step.operation)) at.fail("'" + step.type + "' has no operation '" + step.operation + "'");
}

// Components on an object that a step may change: at most this many of one type.
constexpr int max_component_index = 63;

// The key lets read_set point at the guilty entry of the JSON; set() has no JSON to point into and
// passes on the reason alone.
struct SetRefusal {
    const char* key = "";  // of the step's set
    std::string why;       // empty: taken
};
SetRefusal check_set(const std::string& type_name, const std::string& field, const json& value) {
    const TypeInfo* type = Registry::get().find(type_name);
    if (!type) return {"component", "unknown component type '" + type_name + "'"};
    const FieldInfo* f = type->find_field(field);
    if (!f) return {"field", "'" + type_name + "' has no field '" + field + "'"};
    // No value would do for such a field, so the blame goes to the field and not to the value.
    if (!settable(*f)) return {"field", set_refusal(*f, value)};
    return {"value", set_refusal(*f, value)};
}

// {"path", "component", "field", "value", "index"?}: the value checked against the field.
void read_set(ScenarioStep& step, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected {\"path\", \"component\", \"field\", \"value\"}");
    // Presence is tested apart from content, so an explicit null "value" gets past here and is
    // judged by the field's own check.
    for (const char* key : {"path", "component", "field", "value"})
        if (!v.contains(key)) at.fail(std::string("a set needs \"") + key + "\"");
    for (auto& [k, kv] : v.items()) {
        const Where here = at[k];
        if (k == "path") step.selector = selector_of(kv, here);
        else if (k == "component" || k == "field") {
            if (!kv.is_string()) here.fail(k == "field" ? "expected a field name" : "expected a component type");
            (k == "field" ? step.field : step.type) = kv.get<std::string>();
        } else if (k == "index") {
            // A negative or fractional index is not of the unsigned kind and stops at the first
            // test; the upper bound keeps the conversion to int exact.
            if (!kv.is_number_unsigned() || kv.get<uint64_t>() > max_component_index)
                here.fail("expected which component of the type on the object, 0.." + std::to_string(max_component_index));
            step.index = kv.get<int>();
        } else if (k == "value") {
            step.value = kv;
        } else {
            here.fail("unknown set key '" + k + "'");
        }
    }
    // This has to wait for the end of the loop: the check needs type, field and value together,
    // and the keys come in key order.
    if (const SetRefusal r = check_set(step.type, step.field, step.value); !r.why.empty()) at[r.key].fail(r.why);
}

// The `index`-th component on the object that is of the type (or built on it).
Component* nth_component(GameObject& obj, const TypeInfo& type, int index) {
    // The index counts down only on components that match, thanks to &&. With components A, B, A
    // and index 1, the first A takes it to 0, B is passed over, and the second A is returned.
    for (auto& c : obj.components())
        if (c->type().is_a(*type.cpp) && index-- == 0) return c.get();
    return nullptr;
}

// Always an array, since "args" is read as [] or [one argument]. The braces make a one-element
// array, and an object argument with no name is written as [null].
json arg_json(const OpArg& arg) {
    switch (arg.kind) {
        case ArgKind::None: return json::array();
        case ArgKind::Int: return {arg.i};
        case ArgKind::Float: return {arg.f};
        case ArgKind::String: return {arg.s};
        case ArgKind::Object: return arg.s.empty() ? json::array({nullptr}) : json::array({arg.s});
    }
    return json::array();
}

json pair_json(glm::vec2 v) { return {v.x, v.y}; }

// The base of the builders below. Location stays empty, because such a step has no place in a file
// for apply to name.
ScenarioStep of(ScenarioStep::Kind kind, double at) {
    ScenarioStep s;
    s.kind = kind;
    s.at = at;
    return s;
}

}  // namespace

ScenarioStep ScenarioStep::read(const json& st, const Where& at) {
    if (!st.is_object()) at.fail("expected a step object");
    // contains must come first: on a const json, operator[] with an absent key is undefined
    // behaviour.
    if (!st.contains("at") || !st["at"].is_number() || !(st["at"].get<double>() >= 0))
        at["at"].fail("expected the real second the step runs at");
    ScenarioStep step{};
    step.at = st["at"].get<double>();
    // Kept as text because apply reports problems during the run, when the Where is no longer at
    // hand.
    step.location = at.file() + ":" + at.path();
    // Counts the keys that choose an action; "at", "to", "offset", "hold", "screen" and "args"
    // only refine one. A step with both "tap" and "probe" reaches 2 and is refused below,
    // whichever kind was stored last.
    int kinds = 0;
    for (auto& [k, v] : st.items()) {
        const Where here = at[k];
        if (k == "at") continue;
        if (k == "tap") {
            step.kind = Kind::Tap;
            // From here on, a filled point is what marks a tap by position; otherwise the selector
            // names the button.
            if (v.is_array()) step.point = screen_pair(v, here, "expected an object selector or a point [x, y] in UI units");
            else step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "screen") {
            const glm::vec2 size = screen_pair(v, here, "expected the screen's size [width, height] in UI units");
            // Put as a negated range so that NaN fails too. No step read from a file carries a
            // screen with a zero or negative side.
            if (!(size.x >= 1 && size.y >= 1 && size.x <= max_screen_units && size.y <= max_screen_units))
                here.fail("expected the screen's size [width, height], each in 1.." + std::to_string(int(max_screen_units)));
            step.screen = size;
        } else if (k == "probe") {
            step.kind = Kind::Probe;
            step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "move") {
            step.kind = Kind::Move;
            step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "to") {
            if (v.is_array()) step.to_position = position_of(v, here);
            else step.to_selector = selector_of(v, here);
        } else if (k == "offset") {
            step.offset = position_of(v, here);
        } else if (k == "joystick") {
            step.kind = Kind::Joystick;
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                here.fail("expected [x, y], each in -1..1");
            reading::expect_floats(v, here);
            // Too large a push is limited, not refused: [3, -0.5] becomes (1, -0.5).
            step.joystick = glm::clamp(glm::vec2(v[0].get<float>(), v[1].get<float>()), -1.0f, 1.0f);
            ++kinds;
        } else if (k == "key") {
            step.kind = Kind::Key;
            // key_from_name fills in step.key as it tests the name.
            if (!v.is_string() || !key_from_name(v.get<std::string>(), step.key))
                here.fail("expected a key name such as \"RightArrow\"");
            ++kinds;
        } else if (k == "button") {
            step.kind = Kind::Button;
            if (!v.is_string() || v.get<std::string>().empty()) here.fail("expected a button name such as \"Fly\"");
            step.button = v.get<std::string>();
            ++kinds;
        } else if (k == "hold") {
            if (!v.is_number() || v.get<double>() < 0) here.fail("expected seconds");
            step.hold = v.get<double>();
        } else if (k == "call") {
            step.kind = Kind::Call;
            read_call(step, v, here);
            ++kinds;
        } else if (k == "set") {
            step.kind = Kind::Set;
            read_set(step, v, here);
            ++kinds;
        } else if (k == "args") {
            // checked with the call below
        } else {
            here.fail("unknown step key '" + k + "'");
        }
    }
    if (kinds != 1) at.fail("expected exactly one of tap, call, joystick, key, button, move, probe, set");
    // Looks for the key itself, as step.screen holds a default size and cannot show whether the
    // file gave one.
    if (st.contains("screen") && !step.point) at["screen"].fail("a screen size goes with a tap at a point");
    if (step.kind == Kind::Move && !step.to_position && step.to_selector.empty())
        at.fail("a move needs \"to\": a position or a selector");
    // Arguments are handled after the loop because "args" sorts before "call": when the loop meets
    // it, the operation that decides what argument is right is not known yet.
    if (step.kind == Kind::Call) {
        const OpInfo* op = Registry::get().find(step.type)->find_op(step.operation);
        // Stays null when "args" is absent or empty, so parse_op_arg sees both cases alike and
        // judges them by the operation.
        json arg;
        if (st.contains("args")) {
            if (!st["args"].is_array() || st["args"].size() > 1) at["args"].fail("expected [] or [one argument]");
            if (!st["args"].empty()) arg = st["args"][0];
        }
        step.arg = parse_op_arg(*op, arg, at["args"]);
    }
    return step;
}

// Writes what read needs to rebuild the step. Location is left out, since read derives it from the
// place where the step then stands.
json ScenarioStep::to_json() const {
    json j = {{"at", at}};
    switch (kind) {
        case Kind::Tap:
            if (point) {
                j["tap"] = pair_json(*point);
                j["screen"] = pair_json(screen);
            } else {
                j["tap"] = selector;
            }
            break;
        case Kind::Call:
            // The slash is written only after a selector, so a call on the first component of a
            // type comes out as plain "Type.Operation".
            j["call"] = (selector.empty() ? "" : selector + "/") + type + "." + operation;
            if (arg.kind != ArgKind::None) j["args"] = arg_json(arg);
            break;
        case Kind::Joystick: j["joystick"] = pair_json(joystick); break;
        case Kind::Key:
            j["key"] = key_name(key);
            j["hold"] = hold;
            break;
        case Kind::Button:
            j["button"] = button;
            j["hold"] = hold;
            break;
        case Kind::Move:
            j["move"] = selector;
            if (to_position) j["to"] = {to_position->x, to_position->y, to_position->z};
            else j["to"] = to_selector;
            // A zero offset is the default in read and can be left out.
            if (offset != glm::vec3(0.0f)) j["offset"] = {offset.x, offset.y, offset.z};
            break;
        case Kind::Probe: j["probe"] = selector; break;
        case Kind::Set:
            // A braced list of pairs that each start with a string becomes a JSON object, not an
            // array of arrays.
            j["set"] = {{"path", selector}, {"component", type}, {"field", field}, {"value", value}};
            if (index) j["set"]["index"] = index;
            break;
    }
    return j;
}

ScenarioStep ScenarioStep::tap_path(double at, std::string path) {
    ScenarioStep s = of(Kind::Tap, at);
    s.selector = std::move(path);
    return s;
}

ScenarioStep ScenarioStep::tap_point(double at, glm::vec2 point, glm::vec2 screen) {
    ScenarioStep s = of(Kind::Tap, at);
    s.point = point;
    s.screen = screen;
    return s;
}

// There is no clamp here, unlike in read: a v outside -1..1 would come back changed after being
// written and read.
ScenarioStep ScenarioStep::stick(double at, glm::vec2 v) {
    ScenarioStep s = of(Kind::Joystick, at);
    s.joystick = v;
    return s;
}

// The hold stays in seconds, so a recorded step does not depend on the frame rate; apply turns it
// into frames.
ScenarioStep ScenarioStep::press_key(double at, input::Key key, double hold) {
    ScenarioStep s = of(Kind::Key, at);
    s.key = key;
    s.hold = hold;
    return s;
}

ScenarioStep ScenarioStep::press_button(double at, std::string button, double hold) {
    ScenarioStep s = of(Kind::Button, at);
    s.button = std::move(button);
    s.hold = hold;
    return s;
}

std::string ScenarioStep::set(double at, std::string path, std::string type, int index, std::string field, json value,
                              ScenarioStep& out) {
    // Every refusal returns before out is touched, so the caller's step is unchanged on failure.
    // The checks also have to come before the moves below, which empty the arguments.
    if (std::string why = check_set(type, field, value).why; !why.empty()) return why;
    if (index < 0 || index > max_component_index) return "expected which component of the type on the object, 0.." + std::to_string(max_component_index);
    out = of(Kind::Set, at);
    out.selector = std::move(path);
    out.type = std::move(type);
    out.index = index;
    out.field = std::move(field);
    out.value = std::move(value);
    return {};
}

GameObject* select_object(Runtime& rt, const std::string& selector) {
    // The mark is cut off before the lookup: "#Boss" searches for the tag "Boss".
    if (!selector.empty() && selector[0] == '#') return rt.find_with_tag(selector.substr(1));
    return rt.find_by_path(selector);
}

nlohmann::ordered_json probe_fields(GameObject& obj) {
    // An ordered_json keeps the fields in the order they are added here, where a plain json would
    // sort them by name.
    nlohmann::ordered_json f;
    const glm::vec3 p = obj.transform().position(), r = obj.transform().euler_angles();
    // An object without a Rigidbody reports zero velocity, so the field is present for every
    // object; "state" below appears only with an Animator.
    glm::vec3 v(0.0f);
    if (auto* body = obj.get_component<Rigidbody>()) v = body->velocity();
    f["path"] = obj.path();
    f["active"] = obj.active_in_hierarchy();
    f["position"] = {trace_number(p.x), trace_number(p.y), trace_number(p.z)};
    f["rotation"] = {trace_number(r.x), trace_number(r.y), trace_number(r.z)};
    f["velocity"] = {trace_number(v.x), trace_number(v.y), trace_number(v.z)};
    if (auto* anim = obj.get_component<Animator>()) f["state"] = anim->current_state_info().name;
    return f;
}

// Null means either no such object or no such component; apply looks up the object first to tell
// the two apart. The type must have passed check_set, as its lookup is dereferenced.
Component* ScenarioStep::set_target(Runtime& rt) const {
    GameObject* obj = select_object(rt, selector);
    return obj ? nth_component(*obj, *Registry::get().find(type), index) : nullptr;
}

void ScenarioStep::apply(Runtime& rt) const {
    auto missing = [&](const std::string& what) { log::error("scenario step " + location + ": " + what); };
    // Rounds to the nearest frame but never below one: at 60 fps a hold of 0.5 is 30 frames, while
    // 0 and 0.001 both give 1, so a press is not lost.
    const auto held_frames = [&] { return std::max(1, static_cast<int>(std::lround(hold * rt.options().fps))); };
    switch (kind) {
        case Kind::Tap: {
            if (point) {
                UiPointer::tap_at(rt, *point, screen);  // a tap on no button does nothing
                break;
            }
            GameObject* obj = select_object(rt, selector);
            Button* b = obj ? obj->get_component<Button>() : nullptr;
            if (!b) return missing("no button at '" + selector + "'");
            // A tap by selector respects what lies on top: a covered button is not pressed, and
            // the warning names the object in the way.
            if (GameObject* over = UiPointer::cover(*b))
                return log::warning("scenario step " + location + ": '" + selector + "' lies under '" + over->path() +
                                    "': the tap reaches that instead");
            b->tap();  // an inactive or non-interactable button does nothing
            break;
        }
        case Kind::Call: {
            Component* c = nullptr;
            if (selector.empty()) {
                c = rt.find_component(type, true);
            } else if (GameObject* obj = select_object(rt, selector)) {
                c = obj->get_component_by_name(type);
            }
            if (!c) return missing("no " + type + " at '" + selector + "'");
            // The argument is copied because apply is const, and because the object it names has
            // to be looked up at the moment of the call.
            OpArg a = arg;
            if (a.kind == ArgKind::Object) a.object = select_object(rt, a.s);
            // An exception from the operation goes to the runtime together with the component it
            // came from, instead of straight up through the input stage.
            try {
                c->type().find_op(operation)->call(*c, a);
            } catch (const std::exception& e) {
                rt.report_exception(*c, e);
            }
            break;
        }
        case Kind::Joystick: rt.input_state().joystick = joystick; break;
        case Kind::Key: rt.input_state().press(key, rt.frame_count(), held_frames()); break;
        case Kind::Button: rt.input_state().press_button(button, rt.frame_count(), held_frames()); break;
        case Kind::Move: {
            GameObject* obj = select_object(rt, selector);
            if (!obj) return missing("no object at '" + selector + "'");
            glm::vec3 to;
            if (to_position) {
                to = *to_position;
            } else {
                GameObject* other = select_object(rt, to_selector);
                if (!other) return missing("no object at '" + to_selector + "'");
                // The offset is turned with the target, so it is in the target's own axes: with
                // the target at (10, 0, 0) turned 180 degrees about y, an offset of (0, 0, 2)
                // leads to (10, 0, -2).
                to = other->transform().position() + other->transform().rotation() * offset;
            }
            obj->transform().set_position(to);
            // Otherwise the body would carry the speed it had at the old place into the new one.
            if (auto* body = obj->get_component<Rigidbody>()) body->set_velocity(glm::vec3(0.0f));
            break;
        }
        case Kind::Probe: {
            GameObject* obj = select_object(rt, selector);
            if (!obj) return missing("no object at '" + selector + "'");
            // With no probe trace there is nothing to write to, but a missing object has already
            // been logged above.
            if (Trace* t = rt.trace("probe")) t->emit("probe", probe_fields(*obj));
            break;
        }
        case Kind::Set: {
            // This lookup only serves the message: set_target would return null for a missing
            // object and a missing component alike.
            if (!select_object(rt, selector)) return missing("no object at '" + selector + "'");
            Component* c = set_target(rt);
            if (!c) return missing("'" + selector + "' has no " + type + (index ? " at index " + std::to_string(index) : ""));
            // The value goes in before on_field_set, so the component finds the new value when it
            // is told of the change.
            write_setting(*Registry::get().find(type)->find_field(field), *c, value);
            c->on_field_set(field);
            break;
        }
    }
}

}  // namespace engine
