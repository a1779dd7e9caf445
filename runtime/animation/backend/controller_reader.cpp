// Reads a controller from its JSON file, checking every field and naming the place of the first
// fault.
#include "runtime/animation/backend/controller.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "runtime/json_limits.h"

namespace engine::backend::anim {

namespace {

using nlohmann::json;

// Thrown inside the parser only; parse_controller turns it into the message.
struct Failure {
    // JSON pointer to the faulty value; empty for the root, which parse_controller prints as "/".
    std::string where;
    std::string what;
};

// Being noreturn, it lets the readers end a failing branch without returning a value.
[[noreturn]] void fail(const std::string& where, std::string what) { throw Failure{where, std::move(what)}; }

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Keeps messages short: a value of more than 40 characters is cut to 37 and "...", which makes 40
// again.
std::string shown(const json& j) {
    std::string text = j.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Builds the pointer of a member, escaped as JSON pointers require, so a key "a/b" gives "a~1b"
// and does not look like two levels.
std::string child(const std::string& path, std::string_view key) {
    std::string escaped;
    for (char c : key) {
        // The tilde needs its own escape, or a key that really reads "~1" could not be told from
        // an escaped slash; it becomes "~01".
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    return path + "/" + escaped;
}

std::string child(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// Run on an object before its members are read, so that a misspelt optional key is reported
// instead of silently leaving the default in place.
void expect_object(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
    if (!j.is_object()) fail(path, "expected an object, got " + shown(j));
    for (const auto& item : j.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) != keys.end()) continue;
        std::string known;
        for (std::string_view k : keys) known += (known.empty() ? "" : ", ") + in_quotes(k);
        fail(child(path, item.key()), "unknown key " + in_quotes(item.key()) + "; expected one of " + known);
    }
}

// The pointer leads into the parsed document and is good only while that document lives; the
// readers copy what they keep.
const json* find(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// `what` serves only the message about a missing key; the type of the value is left to the reader
// that receives it.
const json& require(const json& object, const std::string& path, std::string_view key, std::string_view what) {
    if (const json* j = find(object, key)) return *j;
    fail(path, "missing " + in_quotes(key) + " (" + std::string(what) + ")");
}

std::string read_name(const json& j, const std::string& path) {
    // The type test has to come first: get_ref throws the library's own exception on a value that
    // is no string.
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        fail(path, "expected a non-empty string, got " + shown(j));
    return j.get<std::string>();
}

std::string read_string(const json& j, const std::string& path) {
    if (!j.is_string()) fail(path, "expected a string, got " + shown(j));
    return j.get<std::string>();
}

bool read_bool(const json& j, const std::string& path) {
    if (!j.is_boolean()) fail(path, "expected true or false, got " + shown(j));
    return j.get<bool>();
}

int read_int(const json& j, const std::string& path) {
    // A number written with a fraction is refused even when it is whole: 1.0 is a float to the
    // library.
    if (!j.is_number_integer()) fail(path, "expected an integer, got " + shown(j));
    // The library stores non-negative integers as unsigned. They are compared as such because a
    // huge one turned into int64_t would wrap: 18446744073709551615 would become -1 and pass.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT_MAX)
                               : (j.get<int64_t>() < INT_MIN || j.get<int64_t>() > INT_MAX))
        fail(path, "expected an integer that fits 32 bits, got " + shown(j));
    return j.get<int>();
}

// The default bounds are infinite, so a caller that gives none gets only the checks for a finite
// number.
float read_number(const json& j, const std::string& path, double min = -HUGE_VAL, double max = HUGE_VAL) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) fail(path, "expected a number, got " + shown(j));
    double v = j.get<double>();
    // 1e300 is a finite double but becomes infinite as a float.
    if (!std::isfinite(static_cast<float>(v))) fail(path, "expected a number that fits a float, got " + shown(j));
    // Compares the double as written, before it is rounded: with a maximum of 1, 1.00000001 is
    // refused although its float would be exactly 1.
    if (v < min || v > max) {
        // An infinite bound has no JSON form to print, hence the wording without a maximum.
        // Callers that give a maximum also give a minimum, so "from" has a real number to show.
        std::string range = std::isinf(max) ? "at least " + json(min).dump()
                                            : "from " + json(min).dump() + " to " + json(max).dump();
        fail(path, "expected a number " + range + ", got " + shown(j));
    }
    return static_cast<float>(v);
}

// Hands back its argument so that loops can take size() from the call, which puts the type check
// ahead of the first element access.
const json& read_array(const json& j, const std::string& path) {
    if (!j.is_array()) fail(path, "expected an array, got " + shown(j));
    return j;
}

ParamType read_param_type(const json& j, const std::string& path) {
    // A value that is no string becomes "", which matches none of the type names and so reaches
    // the failure below.
    std::string s = j.is_string() ? j.get<std::string>() : "";
    for (ParamType t : {ParamType::Int, ParamType::Float, ParamType::Bool, ParamType::Trigger})
        if (s == param_type_name(t)) return t;
    fail(path, "expected \"int\", \"float\", \"bool\" or \"trigger\", got " + shown(j));
}

Parameter read_parameter(const json& j, const std::string& path) {
    expect_object(j, path, {"name", "type", "default"});
    Parameter p;
    p.name = read_name(require(j, path, "name", "the parameter's name"), child(path, "name"));
    p.type = read_param_type(require(j, path, "type", "int, float, bool or trigger"), child(path, "type"));
    // Without a default the zero or false that Parameter starts with stays. The type has been read
    // by now, as it decides which field the default goes to.
    if (const json* d = find(j, "default")) {
        std::string at = child(path, "default");
        switch (p.type) {
            case ParamType::Int: p.default_int = read_int(*d, at); break;
            case ParamType::Float: p.default_float = read_number(*d, at); break;
            case ParamType::Bool: p.default_bool = read_bool(*d, at); break;
            case ParamType::Trigger: fail(at, "a trigger has no default; it starts unset");
        }
    }
    return p;
}

// Pairs each mode with its spelling in the file; both the matching and the error text go through
// this table, so the two cannot drift apart.
struct ModeName {
    ConditionMode mode;
    std::string_view name;
};
constexpr ModeName mode_names[] = {
    {ConditionMode::Equals, "equals"}, {ConditionMode::NotEquals, "not_equals"}, {ConditionMode::Greater, "greater"},
    {ConditionMode::Less, "less"},     {ConditionMode::True, "true"},            {ConditionMode::False, "false"},
    {ConditionMode::Set, "set"},
};

// The modes a parameter type allows, in the order the error message lists them. A new mode needs
// an entry here and one in mode_names before a file can use it.
std::vector<ConditionMode> modes_of(ParamType type) {
    switch (type) {
        case ParamType::Int:
            return {ConditionMode::Equals, ConditionMode::NotEquals, ConditionMode::Greater, ConditionMode::Less};
        case ParamType::Float: return {ConditionMode::Greater, ConditionMode::Less};
        case ParamType::Bool: return {ConditionMode::True, ConditionMode::False};
        case ParamType::Trigger: return {ConditionMode::Set};
    }
    return {};
}

std::string_view mode_name(ConditionMode mode) {
    for (const ModeName& m : mode_names)
        if (m.mode == mode) return m.name;
    return "?";
}

// The parameter is stored as an index, so data.parameters has to be complete and keep its order
// from here on; read_controller reads the parameters before any state.
Condition read_condition(const json& j, const std::string& path, const ControllerData& data) {
    expect_object(j, path, {"parameter", "mode", "value"});
    Condition c;
    std::string param_at = child(path, "parameter");
    std::string name = read_name(require(j, path, "parameter", "a parameter's name"), param_at);
    c.parameter = data.find_parameter(name);
    if (c.parameter < 0) fail(param_at, "unknown parameter " + in_quotes(name));
    const Parameter& p = data.parameters[c.parameter];

    std::string mode_at = child(path, "mode");
    const json& mode = require(j, path, "mode", "how the parameter is compared");
    std::vector<ConditionMode> allowed = modes_of(p.type);
    // Only the modes of this parameter's type are tried, so "greater" on a bool fails just as a
    // word that is no mode at all, with the allowed ones named.
    auto it = std::find_if(allowed.begin(), allowed.end(),
                           [&](ConditionMode m) { return mode.is_string() && mode.get<std::string>() == mode_name(m); });
    if (it == allowed.end()) {
        std::string names;
        for (ConditionMode m : allowed) names += (names.empty() ? "" : ", ") + in_quotes(mode_name(m));
        fail(mode_at, "expected " + names + " for " + param_type_name(p.type) + " parameter " + in_quotes(p.name) +
                          ", got " + shown(mode));
    }
    c.mode = *it;

    const json* value = find(j, "value");
    std::string value_at = child(path, "value");
    if (p.type == ParamType::Bool || p.type == ParamType::Trigger) {
        if (value) fail(value_at, std::string("a ") + param_type_name(p.type) + " condition takes no value");
    } else {
        // When the value is absent, require cannot find it either and is called for its failure
        // message.
        const json& v = value ? *value : require(j, path, "value", "the number to compare with");
        if (p.type == ParamType::Int) c.int_value = read_int(v, value_at);
        else c.float_value = read_number(v, value_at);
    }
    return c;
}

// Resolves the target by name, so every state must already have its name in data.states. any_state
// tells which list the transition belongs to and decides only whether can_reenter is accepted.
Transition read_transition(const json& j, const std::string& path, const ControllerData& data, bool any_state) {
    expect_object(j, path, {"to", "conditions", "exit_time", "duration", "can_reenter"});
    Transition t;
    std::string to_at = child(path, "to");
    std::string to = read_name(require(j, path, "to", "the name of the state it leads to"), to_at);
    t.to = data.find_state(to);
    if (t.to < 0) fail(to_at, "unknown state " + in_quotes(to));
    if (const json* conditions = find(j, "conditions")) {
        std::string at = child(path, "conditions");
        for (size_t i = 0; i < read_array(*conditions, at).size(); ++i)
            t.conditions.push_back(read_condition((*conditions)[i], child(at, i), data));
    }
    // An absent exit time stays nullopt, which is not the same as 0: a transition with
    // "exit_time": 0 and no conditions passes the check at the end.
    if (const json* e = find(j, "exit_time")) t.exit_time = read_number(*e, child(path, "exit_time"), 0.0, 1.0);
    if (const json* d = find(j, "duration")) t.duration = read_number(*d, child(path, "duration"), 0.0);
    if (const json* r = find(j, "can_reenter")) {
        if (!any_state) fail(child(path, "can_reenter"), "only any-state transitions may set can_reenter");
        t.can_reenter = read_bool(*r, child(path, "can_reenter"));
    }
    // Without either it would fire on every evaluation.
    if (t.conditions.empty() && !t.exit_time) fail(path, "a transition needs conditions or an exit_time");
    return t;
}

StateEvent read_event(const json& j, const std::string& path) {
    expect_object(j, path, {"time", "operation", "int", "float", "string"});
    StateEvent e;
    e.time = read_number(require(j, path, "time", "normalised time, 0 to 1"), child(path, "time"), 0.0, 1.0);
    e.operation = read_name(require(j, path, "operation", "the name of the operation to call"), child(path, "operation"));
    constexpr std::pair<const char*, ArgType> arg_keys[] = {
        {"int", ArgType::Int}, {"float", ArgType::Float}, {"string", ArgType::String}};
    // Goes through all three keys instead of stopping at the first, so that a second argument is
    // noticed. With both "int" and "string" the message points at "string", whatever their order
    // in the file.
    for (auto [key, type] : arg_keys) {
        const json* arg = find(j, key);
        if (!arg) continue;
        std::string at = child(path, key);
        if (e.arg.type != ArgType::None) fail(at, "an event takes at most one argument");
        e.arg.type = type;
        if (type == ArgType::Int) e.arg.i = read_int(*arg, at);
        else if (type == ArgType::Float) e.arg.f = read_number(*arg, at);
        else e.arg.s = read_string(*arg, at);
    }
    return e;
}

glm::vec3 read_vec3(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z], got " + shown(j));
    return {read_number(j[0], child(path, 0)), read_number(j[1], child(path, 1)), read_number(j[2], child(path, 2))};
}

// Checks one key by itself; that the times rise is checked in read_curve, which knows the previous
// key.
CurveKey read_key(const json& j, const std::string& path) {
    expect_object(j, path, {"t", "position", "rotation"});
    CurveKey k;
    k.t = read_number(require(j, path, "t", "normalised time, 0 to 1"), child(path, "t"), 0.0, 1.0);
    k.position = read_vec3(require(j, path, "position", "[x, y, z] in the animator object's frame"), child(path, "position"));
    k.rotation = read_vec3(require(j, path, "rotation", "[x, y, z] Euler degrees"), child(path, "rotation"));
    return k;
}

// A path of names down from the animator's object: no empty names, no way up or out.
bool is_child_path(const std::string& path) {
    // A leading, trailing or doubled slash would each stand for an empty name, as in "Arm//Hand".
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) return false;
    // Refuses ".." only as a whole name, in the four places it can stand: alone, first, in the
    // middle or last. A name that merely contains dots, such as "..hand", passes.
    return path != ".." && !path.starts_with("../") && path.find("/../") == std::string::npos && !path.ends_with("/..");
}

// Besides returning the curve it may add its target to data.curve_targets, the list shared by all
// states, so that the same path has one index throughout the controller.
Curve read_curve(const json& j, const std::string& path, ControllerData& data, const State& s) {
    expect_object(j, path, {"target", "limb", "keys"});
    Curve c;
    const std::string target_at = child(path, "target");
    const json& target_json = require(j, path, "target", "the child object it moves");
    const std::string target = read_name(target_json, target_at);
    if (!is_child_path(target)) fail(target_at, "expected a path of child names like \"Arm/Hand\", got " + shown(target_json));
    auto known = std::find(data.curve_targets.begin(), data.curve_targets.end(), target);
    // For a new target `known` is the end, so the index equals the current size, which is the
    // place push_back gives it: with two targets known, the third gets 2. It is computed before
    // the push, which may invalidate the iterator. A target already listed may come from another
    // state, so only then are this state's own curves searched.
    c.target = static_cast<int>(known - data.curve_targets.begin());
    if (known == data.curve_targets.end()) data.curve_targets.push_back(target);
    else if (s.curve_for(c.target)) fail(target_at, "a second curve for " + in_quotes(target) + " in this state");
    if (const json* limb = find(j, "limb")) {
        constexpr std::string_view limbs[] = {"arm.r", "arm.l", "leg.r", "leg.l"};
        // Anything but a string becomes "", which is not among the limbs and fails. An empty limb
        // in the result therefore means that the key was absent.
        c.limb = limb->is_string() ? limb->get<std::string>() : "";
        if (std::find(std::begin(limbs), std::end(limbs), c.limb) == std::end(limbs))
            fail(child(path, "limb"), "expected \"arm.r\", \"arm.l\", \"leg.r\" or \"leg.l\", got " + shown(*limb));
    }
    const std::string keys_at = child(path, "keys");
    const json& keys = read_array(require(j, path, "keys", "the poses it passes through"), keys_at);
    if (keys.empty()) fail(keys_at, "expected at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        CurveKey k = read_key(keys[i], child(keys_at, i));
        // Equal times are refused too, because sample divides by the difference between
        // neighbouring keys. The comparison is made on the floats, so two times that differ in the
        // file but round to the same float also fail.
        if (!c.keys.empty() && k.t <= c.keys.back().t)
            fail(child(child(keys_at, i), "t"), "keys out of order: " + shown(keys[i]["t"]) + " is not after the previous key's " +
                                                    shown(keys[i - 1]["t"]));
        c.keys.push_back(k);
    }
    return c;
}

// Fills everything but the name, which the first pass over the states has read.
void read_state(const json& j, const std::string& path, ControllerData& data, State& s) {
    // The object's type and its keys were checked in read_controller's first pass, so the lookups
    // start at once.
    if (const json* tag = find(j, "tag")) s.tag = read_string(*tag, child(path, "tag"));
    s.length = read_number(require(j, path, "length", "seconds for one pass"), child(path, "length"), 0.01);
    if (const json* loop = find(j, "loop")) s.loop = read_bool(*loop, child(path, "loop"));
    if (const json* speed = find(j, "speed")) s.speed = read_number(*speed, child(path, "speed"), 0.0, 100.0);
    if (const json* ignore = find(j, "ignore_any_state"))
        s.ignore_any_state = read_bool(*ignore, child(path, "ignore_any_state"));
    if (const json* events = find(j, "events")) {
        std::string at = child(path, "events");
        for (size_t i = 0; i < read_array(*events, at).size(); ++i)
            s.events.push_back(read_event((*events)[i], child(at, i)));
        // Events may stand in any order in the file; whoever reads the state gets them by time.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const StateEvent& a, const StateEvent& b) { return a.time < b.time; });
    }
    if (const json* curves = find(j, "curves")) {
        std::string at = child(path, "curves");
        // Each curve joins s.curves before the next is read; read_curve finds a second curve for
        // the same target by looking there.
        for (size_t i = 0; i < read_array(*curves, at).size(); ++i)
            s.curves.push_back(read_curve((*curves)[i], child(at, i), data, s));
    }
    if (const json* transitions = find(j, "transitions")) {
        std::string at = child(path, "transitions");
        // States read so far and those still to come can both be targets, as only their names are
        // looked up.
        for (size_t i = 0; i < read_array(*transitions, at).size(); ++i)
            s.transitions.push_back(read_transition((*transitions)[i], child(at, i), data, false));
    }
}

// The order of the steps matters: parameters, then all state names, then the states' contents,
// then the default state and any-state transitions, since the later ones turn names into indices.
// The first fault met in this order is the one reported.
ControllerData read_controller(const json& root) {
    ControllerData data;
    expect_object(root, "", {"avatar", "root_motion", "parameters", "default_state", "states", "any_state"});
    if (const json* avatar = find(root, "avatar")) data.avatar = read_string(*avatar, "/avatar");
    if (const json* root_motion = find(root, "root_motion")) data.root_motion = read_bool(*root_motion, "/root_motion");

    if (const json* parameters = find(root, "parameters")) {
        for (size_t i = 0; i < read_array(*parameters, "/parameters").size(); ++i) {
            std::string at = child("/parameters", i);
            Parameter p = read_parameter((*parameters)[i], at);
            // Looked up before the push, so a hit is an earlier entry and its index is also its
            // place in the file.
            if (int first = data.find_parameter(p.name); first >= 0)
                fail(child(at, "name"), "duplicate parameter " + in_quotes(p.name) + ", first at /parameters/" +
                                            std::to_string(first));
            data.parameters.push_back(std::move(p));
        }
    }

    // Names first, so that transitions may lead to states further down the file.
    const json& states = read_array(require(root, "", "states", "the list of states"), "/states");
    if (states.empty()) fail("/states", "expected at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = child("/states", i);
        // Checks the keys of the whole state here, though only the name is read in this pass.
        expect_object(states[i], at,
                      {"name", "tag", "length", "loop", "speed", "ignore_any_state", "events", "curves", "transitions"});
        std::string name = read_name(require(states[i], at, "name", "the state's name"), child(at, "name"));
        if (int first = data.find_state(name); first >= 0)
            fail(child(at, "name"), "duplicate state " + in_quotes(name) + ", first at /states/" + std::to_string(first));
        // One entry per file element, in file order, so data.states[i] belongs to states[i] in the
        // second pass.
        data.states.emplace_back().name = std::move(name);
    }
    // read_state gets both data and one of its states. That holds because it adds curve targets
    // but no states; growing data.states during the call would leave the reference dangling.
    for (size_t i = 0; i < states.size(); ++i) read_state(states[i], child("/states", i), data, data.states[i]);

    std::string default_name = read_name(require(root, "", "default_state", "the name of the state entered first"),
                                         "/default_state");
    data.default_state = data.find_state(default_name);
    if (data.default_state < 0) fail("/default_state", "unknown state " + in_quotes(default_name));

    if (const json* any = find(root, "any_state")) {
        for (size_t i = 0; i < read_array(*any, "/any_state").size(); ++i)
            data.any_state.push_back(read_transition((*any)[i], child("/any_state", i), data, true));
    }
    return data;
}

}  // namespace

// Bad JSON and faulty fields come back as an error text with a null controller, not as an
// exception. Failure must not leave this function, as its type is unknown outside this source
// file.
ParseResult parse_controller(std::string_view json_text, std::string_view file_name) {
    const std::string file(file_name);
    json root;
    try {
        // Tested on the raw text, before the library builds a tree from it.
        if (nests_too_deep(json_text.begin(), json_text.end()))
            return {nullptr, file + ": invalid JSON: nested deeper than " + std::to_string(max_json_depth) + " levels"};
        root = json::parse(json_text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large
        // The library's text reads "[json.exception.parse_error.101] parse error at line 2, column 3: ...".
        std::string text = e.what();
        // Cuts off the library's bracketed tag, so that the message starts at "parse error"; a
        // text of another shape is kept whole.
        if (size_t bracket = text.find("] "); text.starts_with("[") && bracket != std::string::npos)
            text = text.substr(bracket + 2);
        return {nullptr, file + ": invalid JSON: " + text};
    }
    // Only Failure is caught here, so a reader has to check a value's type before getting it: the
    // library's own type error would pass through to the caller.
    try {
        // The data stays writable until its source is set; the result then holds it as const,
        // since several animators may share it.
        auto data = std::make_shared<ControllerData>(read_controller(root));
        data->source = file;
        return {std::move(data), {}};
    } catch (const Failure& f) {
        return {nullptr, file + ": " + (f.where.empty() ? "/" : f.where) + ": " + f.what};
    }
}

}  // namespace engine::backend::anim
