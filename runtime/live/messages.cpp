/*
 * Turns one text from a page into a checked Message, or into the reason it is refused.
 * parse_message bounds the size, parses the JSON and hands the object to read_message, which picks
 * a branch by `t` and fills the fields that kind uses; the larger kinds have helpers that return
 * an empty string on success and the error text otherwise. Nothing here looks at the scene or
 * keeps state between calls, so a message that parses may still name an object that does not
 * exist.
 */
#include "runtime/live/messages.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/input_state.h"

namespace engine::live {
namespace {

using nlohmann::json;

// Matched exactly, so "Fly" passes and "fly" is refused.
constexpr const char* input_buttons[] = {"Fly", "Kick", "Sprint"};

// `request` stays an empty object here; parse_message fills it once the branch has returned, so
// the branches need not carry it.
Parsed refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// Null both for a missing field and for one of the wrong type, which suits required fields; an
// optional one must also be looked up by name, or a mistyped value would pass as absent. The
// pointer aims into `j` and lasts no longer than it. The library's number tests nest:
// is_number_unsigned takes 5 but not -5 or 5.0, is_number_integer takes 5 and -5, is_number takes
// all three.
const json* field(const json& j, const char* name, bool (json::*is)() const noexcept) {
    auto it = j.find(name);
    return it != j.end() && ((*it).*is)() ? &*it : nullptr;
}

// For example, "ping", "n" and "an integer" give: 'ping' needs 'n': an integer.
std::string mistyped(const std::string& t, const char* name, const char* expected) {
    return "'" + t + "' needs '" + name + "': " + expected;
}

// The error texts below spell out this 32 themselves, so the two must change together.
constexpr size_t max_log_kinds = 32;
constexpr size_t max_log_name = 64;

// The optional fields of a log page: kinds, path, from and limit.
std::string parse_log_query(const json& j, LogQuery& q) {
    // A bad entry may leave `q` partly filled; read_message then drops the whole message, so the
    // partial query goes nowhere.
    if (auto it = j.find("kinds"); it != j.end()) {
        if (!it->is_array() || it->size() > max_log_kinds) return mistyped("log", "kinds", "a list of at most 32 event names");
        for (const json& k : *it) {
            if (!k.is_string() || k.get_ref<const std::string&>().size() > max_log_name)
                return mistyped("log", "kinds", "a list of at most 32 event names");
            q.kinds.push_back(k.get<std::string>());
        }
    }
    if (auto it = j.find("path"); it != j.end()) {
        if (!it->is_string()) return mistyped("log", "path", "a part of an object path");
        q.path = it->get<std::string>();
    }
    if (auto it = j.find("from"); it != j.end()) {
        // The upper bound comes before the conversion: 9223372036854775808 is a valid unsigned
        // number but would turn negative as an int64_t.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > uint64_t(INT64_MAX)) return mistyped("log", "from", "a frame, 0 or more");
        q.from = it->get<int64_t>();
    }
    if (auto it = j.find("limit"); it != j.end()) {
        // is_number_integer also accepts unsigned values; one above INT64_MAX reads as negative
        // here and fails the lower bound, so the value fits an int by the time it is narrowed.
        if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > RunLog::max_limit)
            return mistyped("log", "limit", "an integer in 1..500");
        q.limit = it->get<int>();
    }
    return {};
}

// {"id", "component", "index"?, "field", "value"} of a set or of one of a fork's edits.
std::string parse_edit(const std::string& t, const json& j, Message::Edit& e) {
    const json* id = field(j, "id", &json::is_number_unsigned);
    if (!id) return mistyped(t, "id", "an object id");
    const json* component = field(j, "component", &json::is_string);
    if (!component) return mistyped(t, "component", "a component type");
    const json* name = field(j, "field", &json::is_string);
    if (!name) return mistyped(t, "field", "a field name");
    if (auto index = j.find("index"); index != j.end()) {
        // Compared at 64 bits, before narrowing: 4294967296 would become 0 as an int and name the
        // first component.
        if (!index->is_number_unsigned() || index->get<uint64_t>() > 63)
            return mistyped(t, "index", "which component of that type on the object, 0..63");
        e.index = index->get<int>();
    }
    // Only presence is checked, since a value may be of any JSON type, null included; whether it
    // suits the field is not decided here.
    if (!j.contains("value")) return mistyped(t, "value", "the field's new value");
    e.id = id->get<uint64_t>();
    e.component = component->get<std::string>();
    e.field = name->get<std::string>();
    e.value = j["value"];
    return {};
}

std::string parse_fork(const json& j, Message& m) {
    // Looked at first: with `clear`, the frame and the edits are not read. A `clear` of false is
    // refused, not treated as absent.
    if (auto clear = j.find("clear"); clear != j.end()) {
        if (!clear->is_boolean() || !clear->get<bool>()) return mistyped("fork", "clear", "true");
        m.clear = true;
        return {};
    }
    const json* f = field(j, "f", &json::is_number_unsigned);
    // A frame above INT64_MAX is refused here, while a seek clamps it.
    if (!f || f->get<uint64_t>() > uint64_t(INT64_MAX)) return mistyped("fork", "f", "a frame, an integer >= 0");
    m.frame = f->get<int64_t>();
    const json* edits = field(j, "edits", &json::is_array);
    if (!edits || edits->empty() || edits->size() > max_fork_edits) return mistyped("fork", "edits", "a list of 1 to 32 edits");
    for (const json& e : *edits) {
        if (!e.is_object()) return mistyped("fork", "edits", "a list of 1 to 32 edits");
        // Each edit is filled in place at the end of the list, and the first bad one refuses the
        // whole fork.
        m.edits.emplace_back();
        if (std::string why = parse_edit("fork", e, m.edits.back()); !why.empty()) return why;
    }
    return {};
}

// The overlays a `debug` message asks for: each key optional, of its type when present.
std::string debug_fields(const json& j, Message& m) {
    // An absent key leaves its optional empty, which keeps "not mentioned" apart from false.
    for (auto [name, flag] : {std::pair{"navmesh", &m.navmesh}, std::pair{"paths", &m.paths}}) {
        if (!j.contains(name)) continue;
        if (!j[name].is_boolean()) return mistyped("debug", name, "true or false");
        *flag = j[name].get<bool>();
    }
    if (!j.contains("fields")) return {};
    const json& f = j["fields"];
    // Must stay a named string: `expected` points into its buffer until the function returns.
    const std::string list = "a list of at most " + std::to_string(max_debug_fields) + " \"Type.field\" names";
    const char* expected = list.c_str();
    if (!f.is_array() || f.size() > max_debug_fields) return mistyped("debug", "fields", expected);
    // Made before the loop, so an empty list arrives as a present, empty list and not as an absent
    // one.
    m.fields.emplace();
    for (const json& name : f) {
        if (!name.is_string()) return mistyped("debug", "fields", expected);
        m.fields->push_back(name.get<std::string>());
    }
    return {};
}

// A tap at a point: x and y on the page's screen, whose size w and h default to the reference.
std::string tap_point(const json& j, Message& m) {
    // x and y are required; w and h keep these defaults only when absent. A w of the wrong type is
    // refused, not replaced by 1280.
    double v[4] = {0, 0, 1280, 720};
    const char* names[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        const json* n = field(j, names[i], &json::is_number);
        if (!n && i >= 2 && !j.contains(names[i])) continue;
        // JSON has no infinity or NaN; bounded here so the float below is a real number.
        if (!n || std::fabs(n->get<double>()) > max_screen_units)
            return mistyped("tap", names[i], "a number of UI units, at most 100000 from 0");
        v[i] = n->get<double>();
    }
    // A w of -5 lies within the bound above, so the lower limit needs its own test.
    if (v[2] < 1 || v[3] < 1) return mistyped("tap", v[2] < 1 ? "w" : "h", "the screen's size in UI units, 1 or more");
    m.point = glm::vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    m.screen = glm::vec2(static_cast<float>(v[2]), static_cast<float>(v[3]));
    return {};
}

// The message of an object that parsed.
Parsed read_message(const json& j) {
    const json* tv = field(j, "t", &json::is_string);
    if (!tv) return refuse("missing the message name 't'");
    const std::string t = tv->get<std::string>();
    Message m;
    if (t == "tap") {
        m.kind = Message::Kind::Tap;
        // One coordinate is enough to choose the point form: x with an id but no y is refused,
        // with no fallback to the id.
        if (j.contains("x") || j.contains("y")) {
            if (std::string why = tap_point(j, m); !why.empty()) return refuse(why);
            return {m, {}};
        }
        const json* id = field(j, "id", &json::is_number_unsigned);
        if (!id) return refuse(mistyped(t, "id", "an object id, or a point x, y"));
        m.id = id->get<uint64_t>();
    } else if (t == "stick") {
        const json* x = field(j, "x", &json::is_number);
        const json* y = field(j, "y", &json::is_number);
        if (!x || !y) return refuse(mistyped(t, x ? "y" : "x", "a number in -1..1"));
        // JSON has no infinity or NaN, and a number too big for a double does not parse.
        const double xv = x->get<double>(), yv = y->get<double>();
        m.kind = Message::Kind::Stick;
        // Clamped as doubles before narrowing, so 1e300 becomes 1 and never has to fit a float.
        m.stick = glm::vec2(static_cast<float>(std::clamp(xv, -1.0, 1.0)), static_cast<float>(std::clamp(yv, -1.0, 1.0)));
    } else if (t == "key" || t == "button") {
        const char* name_field = t == "key" ? "key" : "name";
        const json* name = field(j, name_field, &json::is_string);
        const json* down = field(j, "down", &json::is_boolean);
        if (!name) return refuse(mistyped(t, name_field, "a name"));
        if (!down) return refuse(mistyped(t, "down", "true or false"));
        m.down = down->get<bool>();
        const std::string n = name->get<std::string>();
        if (t == "key") {
            if (!key_from_name(n, m.key)) return refuse("unknown key '" + n + "'");
            m.kind = Message::Kind::Key;
        } else {
            if (std::find(std::begin(input_buttons), std::end(input_buttons), n) == std::end(input_buttons))
                return refuse("unknown button '" + n + "'");
            m.kind = Message::Kind::Button;
            m.button = n;
        }
    } else if (t == "ping") {
        const json* n = field(j, "n", &json::is_number_integer);
        if (!n) return refuse(mistyped(t, "n", "an integer"));
        m.kind = Message::Kind::Ping;
        // Only an unsigned value can exceed INT64_MAX, so it alone is clamped; the conversion
        // would otherwise make it negative.
        m.n = n->is_number_unsigned() && n->get<uint64_t>() > INT64_MAX ? INT64_MAX : n->get<int64_t>();
    } else if (t == "speed") {
        const json* x = field(j, "x", &json::is_number);
        // A missing or mistyped x becomes -1, which is not in watch_speeds, so one test refuses
        // both cases. Exact comparison works because each listed speed is exact in binary.
        const double xv = x ? x->get<double>() : -1;
        if (std::find(std::begin(watch_speeds), std::end(watch_speeds), xv) == std::end(watch_speeds))
            return refuse(mistyped(t, "x", "one of 0, 0.25, 0.5, 1, 2, 4, 8, 16"));
        m.kind = Message::Kind::Speed;
        m.speed = xv;
    } else if (t == "step") {
        const auto back = j.find("back");
        if (back != j.end() && !back->is_boolean()) return refuse(mistyped(t, "back", "true or false"));
        m.kind = Message::Kind::Step;
        m.back = back != j.end() && back->get<bool>();
    } else if (t == "seek") {
        const json* f = field(j, "f", &json::is_number_integer);
        // Non-negative numbers normally parse as unsigned, so the sign test is for the signed
        // ones.
        if (!f || (!f->is_number_unsigned() && f->get<int64_t>() < 0)) return refuse(mistyped(t, "f", "a frame, an integer >= 0"));
        m.kind = Message::Kind::Seek;
        m.frame = f->is_number_unsigned() && f->get<uint64_t>() > INT64_MAX ? INT64_MAX : f->get<int64_t>();
    } else if (t == "takeover") {
        m.kind = Message::Kind::TakeOver;
    } else if (t == "log") {
        if (std::string why = parse_log_query(j, m.log); !why.empty()) return refuse(why);
        m.kind = Message::Kind::Log;
    } else if (t == "inspect") {
        const auto id = j.find("id");
        // The id must be there even to inspect nothing: null gives 0, which means no object, while
        // leaving it out is refused.
        if (id == j.end() || !(id->is_null() || id->is_number_unsigned())) return refuse(mistyped(t, "id", "an object id or null"));
        m.kind = Message::Kind::Inspect;
        m.id = id->is_null() ? 0 : id->get<uint64_t>();
    } else if (t == "debug") {
        if (std::string why = debug_fields(j, m); !why.empty()) return refuse(why);
        m.kind = Message::Kind::Debug;
    } else if (t == "set") {
        if (std::string why = parse_edit(t, j, m.edit); !why.empty()) return refuse(why);
        m.kind = Message::Kind::Set;
    } else if (t == "fork") {
        if (std::string why = parse_fork(j, m); !why.empty()) return refuse(why);
        m.kind = Message::Kind::Fork;
    } else if (t == "save") {
        if (std::string why = parse_edit(t, j, m.edit); !why.empty()) return refuse(why);
        // Without `confirm` the message keeps false, so writing has to be asked for explicitly.
        if (auto confirm = j.find("confirm"); confirm != j.end()) {
            if (!confirm->is_boolean()) return refuse(mistyped(t, "confirm", "true or false"));
            m.confirm = confirm->get<bool>();
        }
        m.kind = Message::Kind::Save;
    } else {
        return refuse("unknown message '" + t + "'");
    }
    return {m, {}};
}

}  // namespace

Parsed parse_message(std::string_view text) {
    // Tested before parsing, so an oversized text costs no parse.
    if (text.size() > max_message_bytes)
        return refuse("message of " + std::to_string(text.size()) + " bytes, over the limit of " +
                      std::to_string(max_message_bytes));
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return refuse("not JSON");
    if (!j.is_object()) return refuse("expected a JSON object");
    Parsed parsed = read_message(j);
    // What names the request, for an answer that refuses it: its name, and its number or object.
    const json* t = field(j, "t", &json::is_string);
    if (!t) return parsed;
    parsed.request["of"] = t->get<std::string>();
    // Other types are left out, such as the null id of an inspect. Unsigned values are copied as
    // such, since 18446744073709551615 would come back as -1 through int64_t.
    for (const char* key : {"n", "id"})
        if (const json* v = field(j, key, &json::is_number_integer))
            parsed.request[key] = v->is_number_unsigned() ? nlohmann::ordered_json(v->get<uint64_t>()) : nlohmann::ordered_json(v->get<int64_t>());
    return parsed;
}

}  // namespace engine::live
