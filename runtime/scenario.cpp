#include "runtime/scenario.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/animation.h"
#include "engine/ui.h"
#include "runtime/content/content.h"
#include "runtime/trace.h"

using nlohmann::json;

namespace engine {
namespace {

[[noreturn]] void fail(const std::string& file, const std::string& loc, const std::string& what) {
    throw ContentError(file, loc, what);
}

glm::vec3 vec3_at(const json& v, const std::string& file, const std::string& loc) {
    if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); }))
        fail(file, loc, "expected [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

std::string selector_at(const json& v, const std::string& file, const std::string& loc) {
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>() == "#")
        fail(file, loc, "expected an object selector: a path or \"#Tag\"");
    return v.get<std::string>();
}

}  // namespace

Scenario Scenario::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "", "cannot read the scenario file");
    std::ostringstream ss;
    ss << in.rdbuf();
    json j;
    try {
        j = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw ContentError(path, "byte " + std::to_string(e.byte), "not valid JSON");
    }
    return parse(j, path);
}

Scenario Scenario::parse(const json& j, const std::string& file) {
    Scenario s;
    s.file = file;
    if (!j.is_object()) fail(file, "", "expected a scenario object");
    for (auto& [k, v] : j.items()) {
        const std::string at = "/" + k;
        if (k == "scene") {
            if (!v.is_string() && !v.is_number_integer()) fail(file, at, "expected a scene name or build index");
            s.scene = v;
        } else if (k == "mission") {
            if (!v.is_number_integer()) fail(file, at, "expected an integer mission index");
            s.mission = v.get<int>();
        } else if (k == "prefs") {
            if (!v.is_object()) fail(file, at, "expected an object of saved keys");
            for (auto& [pk, pv] : v.items()) {
                if (pv.is_number_integer()) s.prefs[pk] = pv.get<int>();
                else if (pv.is_string()) s.prefs[pk] = pv.get<std::string>();
                else fail(file, at + "/" + pk, "expected an int or a string");
            }
        } else if (k == "seed") {
            if (!v.is_number_unsigned()) fail(file, at, "expected a non-negative integer");
            s.seed = v.get<uint64_t>();
        } else if (k == "fps") {
            if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 1000) fail(file, at, "expected frames per second, 1..1000");
            s.fps = v.get<int>();
        } else if (k == "until") {
            if (!v.is_number() || !(v.get<double>() >= 0) || !std::isfinite(v.get<double>()))
                fail(file, at, "expected the real seconds to run");
            s.until = v.get<double>();
        } else if (k == "device") {
            if (!v.is_object()) fail(file, at, "expected a device object");
            for (auto& [dk, dv] : v.items()) {
                const std::string dat = at + "/" + dk;
                if (dk == "platform" && dv.is_string()) s.device.platform = dv.get<std::string>();
                else if (dk == "network" && dv.is_boolean()) s.device.network = dv.get<bool>();
                else if (dk == "package" && dv.is_string()) s.device.package = dv.get<std::string>();
                else if (dk == "latency" && dv.is_number() && dv.get<double>() >= 0) s.device.http_latency = dv.get<double>();
                else if (dk == "installed" && dv.is_array()) {
                    for (auto& p : dv) {
                        if (!p.is_string()) fail(file, dat, "expected package names");
                        s.device.installed.push_back(p.get<std::string>());
                    }
                } else {
                    fail(file, dat, "unknown or mistyped device setting '" + dk + "'");
                }
            }
        } else if (k == "promo_server") {
            if (!v.is_boolean()) fail(file, at, "expected true or false");
            s.promo_server = v.get<bool>();
        } else if (k == "settings") {
            if (!v.is_object()) fail(file, at, "expected an object of build settings");
            for (auto& [sk, sv] : v.items()) {
                if (!sv.is_string()) fail(file, at + "/" + sk, "expected a string");
                s.settings[sk] = sv.get<std::string>();
            }
        } else if (k == "steps") {
            if (!v.is_array()) fail(file, at, "expected an array of steps");
            for (size_t i = 0; i < v.size(); ++i) {
                const json& st = v[i];
                const std::string sat = at + "/" + std::to_string(i);
                if (!st.is_object()) fail(file, sat, "expected a step object");
                if (!st.contains("at") || !st["at"].is_number() || !(st["at"].get<double>() >= 0))
                    fail(file, sat + "/at", "expected the real second the step runs at");
                ScenarioStep step{};
                step.at = st["at"].get<double>();
                step.location = file + ":" + sat;
                int kinds = 0;
                for (auto& [sk, sv] : st.items()) {
                    const std::string kat = sat + "/" + sk;
                    if (sk == "at") continue;
                    if (sk == "tap") {
                        step.kind = ScenarioStep::Kind::Tap;
                        step.selector = selector_at(sv, file, kat);
                        ++kinds;
                    } else if (sk == "probe") {
                        step.kind = ScenarioStep::Kind::Probe;
                        step.selector = selector_at(sv, file, kat);
                        ++kinds;
                    } else if (sk == "move") {
                        step.kind = ScenarioStep::Kind::Move;
                        step.selector = selector_at(sv, file, kat);
                        ++kinds;
                    } else if (sk == "to") {
                        if (sv.is_array()) step.to_position = vec3_at(sv, file, kat);
                        else step.to_selector = selector_at(sv, file, kat);
                    } else if (sk == "offset") {
                        step.offset = vec3_at(sv, file, kat);
                    } else if (sk == "joystick") {
                        step.kind = ScenarioStep::Kind::Joystick;
                        if (!sv.is_array() || sv.size() != 2 || !sv[0].is_number() || !sv[1].is_number())
                            fail(file, kat, "expected [x, y], each in -1..1");
                        step.joystick = glm::clamp(glm::vec2(sv[0].get<float>(), sv[1].get<float>()), -1.0f, 1.0f);
                        ++kinds;
                    } else if (sk == "key") {
                        step.kind = ScenarioStep::Kind::Key;
                        if (!sv.is_string() || !key_from_name(sv.get<std::string>(), step.key))
                            fail(file, kat, "expected a key name such as \"RightArrow\"");
                        ++kinds;
                    } else if (sk == "button") {
                        step.kind = ScenarioStep::Kind::Button;
                        if (!sv.is_string() || sv.get<std::string>().empty()) fail(file, kat, "expected a button name such as \"Fly\"");
                        step.button = sv.get<std::string>();
                        ++kinds;
                    } else if (sk == "hold") {
                        if (!sv.is_number() || sv.get<double>() < 0) fail(file, kat, "expected seconds");
                        step.hold = sv.get<double>();
                    } else if (sk == "call") {
                        step.kind = ScenarioStep::Kind::Call;
                        if (!sv.is_string()) fail(file, kat, "expected \"SELECTOR/Type.Operation\" or \"Type.Operation\"");
                        const std::string call = sv.get<std::string>();
                        const auto slash = call.rfind('/');
                        std::string op_part = call;
                        if (slash != std::string::npos) {
                            step.selector = call.substr(0, slash);
                            op_part = call.substr(slash + 1);
                        } else if (!call.empty() && call[0] == '#') {
                            fail(file, kat, "expected \"#Tag/Type.Operation\"");
                        }
                        const auto dot = op_part.find('.');
                        if (dot == std::string::npos) fail(file, kat, "expected \"Type.Operation\"");
                        step.type = op_part.substr(0, dot);
                        step.operation = op_part.substr(dot + 1);
                        const TypeInfo* type = Registry::get().find(step.type);
                        if (!type) fail(file, kat, "unknown component type '" + step.type + "'");
                        if (!type->find_op(step.operation))
                            fail(file, kat, "'" + step.type + "' has no operation '" + step.operation + "'");
                        ++kinds;
                    } else if (sk == "args") {
                        // checked with the call below
                    } else {
                        fail(file, kat, "unknown step key '" + sk + "'");
                    }
                }
                if (kinds != 1) fail(file, sat, "expected exactly one of tap, call, joystick, key, button, move, probe");
                if (step.kind == ScenarioStep::Kind::Move && !step.to_position && step.to_selector.empty())
                    fail(file, sat, "a move needs \"to\": a position or a selector");
                if (step.kind == ScenarioStep::Kind::Call) {
                    const OpInfo* op = Registry::get().find(step.type)->find_op(step.operation);
                    json arg;
                    if (st.contains("args")) {
                        if (!st["args"].is_array() || st["args"].size() > 1) fail(file, sat + "/args", "expected [] or [one argument]");
                        if (!st["args"].empty()) arg = st["args"][0];
                    }
                    step.arg = parse_op_arg(*op, arg, file, sat + "/args");
                }
                s.steps.push_back(std::move(step));
            }
        } else {
            fail(file, at, "unknown scenario key '" + k + "'");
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
            GameObject* obj = select_object(rt, step.selector);
            Button* b = obj ? obj->get_component<Button>() : nullptr;
            if (!b) return missing("no button at '" + step.selector + "'");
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
            if (rt.trace()) rt.trace()->emit("probe", probe_fields(*obj));
            break;
        }
    }
}

}  // namespace engine
