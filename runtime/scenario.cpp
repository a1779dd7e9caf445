#include "runtime/scenario.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/animation.h"
#include "engine/ui.h"
#include "runtime/content/content.h"
#include "runtime/content/reading.h"
#include "runtime/regular_file.h"
#include "runtime/trace.h"
#include "runtime/ui_hit.h"

using nlohmann::json;

namespace engine {
namespace {

// The run counts until * fps frames in an int64_t; at the highest rate, 1000 fps, this stays far
// inside it.
constexpr double max_until_seconds = 1e15;
constexpr float max_screen_units = 100000;
// A recording of a whole game's play is some megabytes; a scenario file is never near this.
constexpr std::size_t max_file_size = 64u << 20;
// Counts a file may hold. Saved keys are written one by one before the first frame; a call of a
// game operation may start anything the game does, so a run of more than this many is no test
// of the game but of the machine's patience.
constexpr std::size_t max_steps = 1000000;
constexpr std::size_t max_calls = 10000;
constexpr std::size_t max_prefs = 10000;

// A position or offset: [x, y, z]; unlike content files, never one number for all three.
glm::vec3 position_of(const json& v, const Where& at) {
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
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>() == "#")
        at.fail("expected an object selector: a path or \"#Tag\"");
    return v.get<std::string>();
}

void read_prefs(Scenario& s, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected an object of saved keys");
    if (v.size() > max_prefs)
        at.fail(std::to_string(v.size()) + " saved keys, more than the " + std::to_string(max_prefs) + " a scenario may set");
    for (auto& [k, pv] : v.items()) {
        if (pv.is_number_integer()) {
            const auto n = reading::int_from_json(pv);
            if (!n) at[k].fail(std::string("expected an int in ") + reading::int_range + " or a string");
            s.prefs[k] = *n;
        } else if (pv.is_string()) {
            s.prefs[k] = pv.get<std::string>();
        } else {
            at[k].fail("expected an int or a string");
        }
    }
}

void read_device(DeviceProfile& device, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected a device object");
    for (auto& [k, dv] : v.items()) {
        if (k == "platform" && dv.is_string()) device.platform = dv.get<std::string>();
        else if (k == "network" && dv.is_boolean()) device.network = dv.get<bool>();
        else if (k == "package" && dv.is_string()) device.package = dv.get<std::string>();
        else if (k == "latency" && dv.is_number() && dv.get<double>() >= 0) device.http_latency = dv.get<double>();
        else if (k == "installed" && dv.is_array()) {
            for (auto& p : dv) {
                if (!p.is_string()) at[k].fail("expected package names");
                device.installed.push_back(p.get<std::string>());
            }
        } else {
            at[k].fail("unknown or mistyped device setting '" + k + "'");
        }
    }
}

void read_settings(Scenario& s, const json& v, const Where& at) {
    if (!v.is_object()) at.fail("expected an object of build settings");
    for (auto& [k, sv] : v.items()) {
        if (!sv.is_string()) at[k].fail("expected a string");
        s.settings[k] = sv.get<std::string>();
    }
}

// "SELECTOR/Type.Operation" or "Type.Operation", checked against the registry.
void read_call(ScenarioStep& step, const json& v, const Where& at) {
    if (!v.is_string()) at.fail("expected \"SELECTOR/Type.Operation\" or \"Type.Operation\"");
    const std::string call = v.get<std::string>();
    const auto slash = call.rfind('/');
    std::string op_part = call;
    if (slash != std::string::npos) {
        step.selector = call.substr(0, slash);
        op_part = call.substr(slash + 1);
    } else if (!call.empty() && call[0] == '#') {
        at.fail("expected \"#Tag/Type.Operation\"");
    }
    const auto dot = op_part.find('.');
    if (dot == std::string::npos) at.fail("expected \"Type.Operation\"");
    step.type = op_part.substr(0, dot);
    step.operation = op_part.substr(dot + 1);
    const TypeInfo* type = Registry::get().find(step.type);
    if (!type) at.fail("unknown component type '" + step.type + "'");
    if (!type->find_op(step.operation)) at.fail("'" + step.type + "' has no operation '" + step.operation + "'");
}

ScenarioStep read_step(const json& st, const Where& at) {
    if (!st.is_object()) at.fail("expected a step object");
    if (!st.contains("at") || !st["at"].is_number() || !(st["at"].get<double>() >= 0))
        at["at"].fail("expected the real second the step runs at");
    ScenarioStep step{};
    step.at = st["at"].get<double>();
    step.location = at.file() + ":" + at.path();
    int kinds = 0;
    for (auto& [k, v] : st.items()) {
        const Where here = at[k];
        if (k == "at") continue;
        if (k == "tap") {
            step.kind = ScenarioStep::Kind::Tap;
            if (v.is_array()) step.point = screen_pair(v, here, "expected an object selector or a point [x, y] in UI units");
            else step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "screen") {
            const glm::vec2 size = screen_pair(v, here, "expected the screen's size [width, height] in UI units");
            if (!(size.x >= 1 && size.y >= 1 && size.x <= max_screen_units && size.y <= max_screen_units))
                here.fail("expected the screen's size [width, height], each in 1.." + std::to_string(int(max_screen_units)));
            step.screen = size;
        } else if (k == "probe") {
            step.kind = ScenarioStep::Kind::Probe;
            step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "move") {
            step.kind = ScenarioStep::Kind::Move;
            step.selector = selector_of(v, here);
            ++kinds;
        } else if (k == "to") {
            if (v.is_array()) step.to_position = position_of(v, here);
            else step.to_selector = selector_of(v, here);
        } else if (k == "offset") {
            step.offset = position_of(v, here);
        } else if (k == "joystick") {
            step.kind = ScenarioStep::Kind::Joystick;
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                here.fail("expected [x, y], each in -1..1");
            reading::expect_floats(v, here);
            step.joystick = glm::clamp(glm::vec2(v[0].get<float>(), v[1].get<float>()), -1.0f, 1.0f);
            ++kinds;
        } else if (k == "key") {
            step.kind = ScenarioStep::Kind::Key;
            if (!v.is_string() || !key_from_name(v.get<std::string>(), step.key))
                here.fail("expected a key name such as \"RightArrow\"");
            ++kinds;
        } else if (k == "button") {
            step.kind = ScenarioStep::Kind::Button;
            if (!v.is_string() || v.get<std::string>().empty()) here.fail("expected a button name such as \"Fly\"");
            step.button = v.get<std::string>();
            ++kinds;
        } else if (k == "hold") {
            if (!v.is_number() || v.get<double>() < 0) here.fail("expected seconds");
            step.hold = v.get<double>();
        } else if (k == "call") {
            step.kind = ScenarioStep::Kind::Call;
            read_call(step, v, here);
            ++kinds;
        } else if (k == "args") {
            // checked with the call below
        } else {
            here.fail("unknown step key '" + k + "'");
        }
    }
    if (kinds != 1) at.fail("expected exactly one of tap, call, joystick, key, button, move, probe");
    if (st.contains("screen") && !step.point) at["screen"].fail("a screen size goes with a tap at a point");
    if (step.kind == ScenarioStep::Kind::Move && !step.to_position && step.to_selector.empty())
        at.fail("a move needs \"to\": a position or a selector");
    if (step.kind == ScenarioStep::Kind::Call) {
        const OpInfo* op = Registry::get().find(step.type)->find_op(step.operation);
        json arg;
        if (st.contains("args")) {
            if (!st["args"].is_array() || st["args"].size() > 1) at["args"].fail("expected [] or [one argument]");
            if (!st["args"].empty()) arg = st["args"][0];
        }
        step.arg = parse_op_arg(*op, arg, at["args"]);
    }
    return step;
}

}  // namespace

std::string Scenario::read_file(const std::string& path) {
    FileBytes file = read_regular_file(path, max_file_size);
    if (!file.bytes) Where(path).fail("cannot read the scenario file: " + file.error);
    return *std::move(file.bytes);
}

Scenario Scenario::load(const std::string& path) { return parse_text(read_file(path), path); }

void Scenario::check_length(std::int64_t max_frames) const {
    const double frames = std::ceil(until * fps);
    if (frames <= static_cast<double>(max_frames)) return;
    std::ostringstream say;
    say << "a run of " << until << " seconds at " << fps << " fps is " << std::fixed << std::setprecision(0) << frames
        << " frames, more than the limit of " << max_frames << " (--max-frames)";
    Where(file)["until"].fail(say.str());
}

Scenario Scenario::parse_text(const std::string& text, const std::string& file) {
    json j;
    try {
        j = reading::parse_json_text(text);
    } catch (const reading::JsonTextError& e) {
        // A scenario names the byte of a parse error, where content files name the line and column.
        throw ContentError(file, "byte " + std::to_string(e.byte), e.what);
    }
    return parse(j, file);
}

Scenario Scenario::parse(const json& j, const std::string& file) {
    Scenario s;
    s.file = file;
    const Where doc(file);
    if (!j.is_object()) doc.fail("expected a scenario object");
    for (auto& [k, v] : j.items()) {
        const Where at = doc[k];
        if (k == "scene") {
            if (!v.is_string() && !reading::int_from_json(v)) at.fail("expected a scene name or build index");
            s.scene = v;
        } else if (k == "mission") {
            if (!v.is_number_integer()) at.fail("expected an integer mission index");
            const auto mission = reading::int_from_json(v);
            if (!mission) at.fail(std::string("expected an integer mission index in ") + reading::int_range);
            s.mission = *mission;
        } else if (k == "prefs") {
            read_prefs(s, v, at);
        } else if (k == "seed") {
            if (!v.is_number_unsigned()) at.fail("expected a non-negative integer");
            s.seed = v.get<uint64_t>();
        } else if (k == "fps") {
            const auto fps = reading::int_from_json(v);
            if (!fps || *fps < 1 || *fps > 1000) at.fail("expected frames per second, 1..1000");
            s.fps = *fps;
        } else if (k == "until") {
            if (!v.is_number() || !(v.get<double>() >= 0) || !std::isfinite(v.get<double>()))
                at.fail("expected the real seconds to run");
            if (v.get<double>() > max_until_seconds) at.fail("expected the real seconds to run, at most 1e15");
            s.until = v.get<double>();
        } else if (k == "device") {
            read_device(s.device, v, at);
        } else if (k == "promo_server") {
            if (!v.is_boolean()) at.fail("expected true or false");
            s.promo_server = v.get<bool>();
        } else if (k == "settings") {
            read_settings(s, v, at);
        } else if (k == "steps") {
            if (!v.is_array()) at.fail("expected an array of steps");
            if (v.size() > max_steps)
                at.fail(std::to_string(v.size()) + " steps, more than the " + std::to_string(max_steps) + " a scenario may hold");
            std::size_t calls = 0;
            for (size_t i = 0; i < v.size(); ++i) {
                s.steps.push_back(read_step(v[i], at[i]));
                if (s.steps.back().kind == ScenarioStep::Kind::Call && ++calls > max_calls)
                    at[i].fail("more than " + std::to_string(max_calls) + " calls of game operations in one scenario");
            }
        } else {
            at.fail("unknown scenario key '" + k + "'");
        }
    }
    std::stable_sort(s.steps.begin(), s.steps.end(), [](auto& a, auto& b) { return a.at < b.at; });
    return s;
}

GameObject* select_object(Runtime& rt, const std::string& selector) {
    if (!selector.empty() && selector[0] == '#') return rt.find_with_tag(selector.substr(1));
    return rt.find_by_path(selector);
}

nlohmann::ordered_json probe_fields(GameObject& obj) {
    nlohmann::ordered_json f;
    const glm::vec3 p = obj.transform().position(), r = obj.transform().euler_angles();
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

void ScenarioInput::deliver(Runtime& rt) {
    while (next_ < steps_.size() && steps_[next_].at <= rt.real_time() + 1e-9) run_step(rt, steps_[next_++]);
}

void ScenarioInput::run_step(Runtime& rt, const ScenarioStep& step) {
    auto missing = [&](const std::string& what) { log::error("scenario step " + step.location + ": " + what); };
    switch (step.kind) {
        case ScenarioStep::Kind::Tap: {
            if (step.point) {
                UiPointer::tap_at(rt, *step.point, step.screen);  // a tap on no button does nothing
                break;
            }
            GameObject* obj = select_object(rt, step.selector);
            Button* b = obj ? obj->get_component<Button>() : nullptr;
            if (!b) return missing("no button at '" + step.selector + "'");
            if (GameObject* over = UiPointer::cover(*b))
                return log::warning("scenario step " + step.location + ": '" + step.selector + "' lies under '" + over->path() +
                                    "': the tap reaches that instead");
            b->tap();  // an inactive or non-interactable button does nothing
            break;
        }
        case ScenarioStep::Kind::Call: {
            Component* c = nullptr;
            if (step.selector.empty()) {
                c = rt.find_component(step.type, true);
            } else if (GameObject* obj = select_object(rt, step.selector)) {
                c = obj->get_component_by_name(step.type);
            }
            if (!c) return missing("no " + step.type + " at '" + step.selector + "'");
            OpArg arg = step.arg;
            if (arg.kind == ArgKind::Object) arg.object = select_object(rt, arg.s);
            try {
                c->type().find_op(step.operation)->call(*c, arg);
            } catch (const std::exception& e) {
                rt.report_exception(*c, e);
            }
            break;
        }
        case ScenarioStep::Kind::Joystick: rt.input_state().joystick = step.joystick; break;
        case ScenarioStep::Kind::Key:
            rt.input_state().press(step.key, rt.frame_count(),
                                   std::max(1, static_cast<int>(std::lround(step.hold * rt.options().fps))));
            break;
        case ScenarioStep::Kind::Button:
            rt.input_state().press_button(step.button, rt.frame_count(),
                                          std::max(1, static_cast<int>(std::lround(step.hold * rt.options().fps))));
            break;
        case ScenarioStep::Kind::Move: {
            GameObject* obj = select_object(rt, step.selector);
            if (!obj) return missing("no object at '" + step.selector + "'");
            glm::vec3 to;
            if (step.to_position) {
                to = *step.to_position;
            } else {
                GameObject* other = select_object(rt, step.to_selector);
                if (!other) return missing("no object at '" + step.to_selector + "'");
                to = other->transform().position() + other->transform().rotation() * step.offset;
            }
            obj->transform().set_position(to);
            if (auto* body = obj->get_component<Rigidbody>()) body->set_velocity(glm::vec3(0.0f));
            break;
        }
        case ScenarioStep::Kind::Probe: {
            GameObject* obj = select_object(rt, step.selector);
            if (!obj) return missing("no object at '" + step.selector + "'");
            if (Trace* t = rt.trace("probe")) t->emit("probe", probe_fields(*obj));
            break;
        }
    }
}

}  // namespace engine
