/*
 * Decides whether a JSON value may go into a component's field and writes it there. A change goes
 * through two calls in order: set_refusal checks the field, then the value's JSON type, then its
 * range, and gives back an empty text when nothing is wrong; write_setting then stores the value
 * without repeating those checks. The pair must see the same field and value, since the writer's
 * casts and lookups rest on what the first call established.
 */
#include "runtime/field_set.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/content/content.h"
#include "runtime/content/reading.h"

using nlohmann::json;

namespace engine {
namespace {

// Any kind other than Vec2 and Vec3 counts as 4 here, so callers must already know that the kind
// is a vector.
size_t vector_size(FieldKind kind) { return kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4; }

// The shape is tested before an element is indexed, because indexing a const json array past its
// end is undefined.
bool floats(const json& v, size_t n) {
    if (!reading::is_numbers(v, n)) return false;
    for (size_t i = 0; i < n; ++i)
        if (!reading::fits_float(v[i])) return false;
    return true;
}

std::string number_text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Bounds are inclusive, and a missing one is open on its side and printed as infinity. For a field
// 'speed' with a minimum of 0 and no maximum, -1 gives "'speed' takes 0..inf: -1 is outside it".
std::string out_of_range(const FieldInfo& f, double v) {
    if ((!f.min || v >= *f.min) && (!f.max || v <= *f.max)) return {};
    return "'" + f.name + "' takes " + number_text(f.min.value_or(-INFINITY)) + ".." + number_text(f.max.value_or(INFINITY)) +
           ": " + number_text(v) + " is outside it";
}

}  // namespace

// A non-empty `fixed` outweighs the kind: even a plain number is then refused.
bool settable(const FieldInfo& f) {
    if (!f.fixed.empty()) return false;
    switch (f.kind) {
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::Bool:
        case FieldKind::Enum:
        case FieldKind::Color:
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4: return true;
        default: return false;
    }
}

// `fixed` doubles as the reason text. When it is empty, the refusal came from the field's kind.
std::string not_settable_reason(const FieldInfo& f) { return f.fixed.empty() ? "content wires it up" : f.fixed; }

std::string set_refusal(const FieldInfo& f, const json& v) {
    const std::string kind = field_kind_text(f);
    if (!settable(f)) return "'" + f.name + "' (" + kind + ") is not settable: " + not_settable_reason(f);
    auto expected = [&](const std::string& what) { return "expected " + what + " for '" + f.name + "' (" + kind + ")"; };
    switch (f.kind) {
        case FieldKind::Int: {
            // The JSON type is tested first, so 2.0, which the parser stores as a float, is
            // refused although it is whole.
            const auto n = v.is_number_integer() ? reading::int_from_json(v) : std::nullopt;
            if (!n) return expected(std::string("an integer in ") + reading::int_range);
            return out_of_range(f, *n);
        }
        case FieldKind::Float:
            if (!v.is_number() || !reading::fits_float(v)) return expected("a number that fits a float");
            return out_of_range(f, v.get<double>());
        case FieldKind::Bool: return v.is_boolean() ? "" : expected("true or false");
        case FieldKind::Enum: {
            const auto& names = f.enum_names;
            if (v.is_string()) {
                if (std::find(names.begin(), names.end(), v.get<std::string>()) != names.end()) return {};
                return "'" + f.name + "' has no value '" + v.get<std::string>() + "'";
            }
            // Without names there is no upper bound to hold the number to. Leaving here also keeps
            // names.size() - 1 below from wrapping round at zero.
            if (names.empty()) return v.is_number_integer() && reading::int_from_json(v) ? "" : expected("a value's number");
            // The parser stores non-negative integers as unsigned, so -1 falls through to the
            // refusal. With three names, 0 to 2 pass and 3 does not.
            if (v.is_number_unsigned() && v.get<uint64_t>() < names.size()) return {};
            return expected("a value's name or its number, 0.." + std::to_string(names.size() - 1));
        }
        case FieldKind::Color:
            // Both array lengths belong to the non-string branch, since ?: binds more loosely than
            // ||.
            if (v.is_string() ? color_from_json(v).has_value() : floats(v, 3) || floats(v, 4)) return {};
            return expected("a colour [r, g, b(, a)] or \"#rrggbb\"");
        // Just the vector kinds get this far; settable turned the others away.
        default: {
            const size_t n = vector_size(f.kind);
            if (floats(v, n)) return {};
            return expected(n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w]");
        }
    }
}

// Writes straight into the component's memory, so no setter runs. f.kind must match the type
// stored at f.address(c).
void write_setting(const FieldInfo& f, Component& c, const json& v) {
    void* p = f.address(c);
    switch (f.kind) {
        case FieldKind::Int: *static_cast<int*>(p) = v.get<int>(); break;
        case FieldKind::Float: *static_cast<float*>(p) = v.get<float>(); break;
        case FieldKind::Bool: *static_cast<bool*>(p) = v.get<bool>(); break;
        // An enum is stored as an int, and a name becomes its index: with names A, B, C the text
        // "B" writes 1.
        case FieldKind::Enum:
            *static_cast<int*>(p) = v.is_string() ? static_cast<int>(std::find(f.enum_names.begin(), f.enum_names.end(),
                                                                                v.get<std::string>()) - f.enum_names.begin())
                                                  : v.get<int>();
            break;
        case FieldKind::Color: *static_cast<Color*>(p) = *color_from_json(v); break;
        case FieldKind::Vec2: *static_cast<glm::vec2*>(p) = {v[0].get<float>(), v[1].get<float>()}; break;
        case FieldKind::Vec3: *static_cast<glm::vec3*>(p) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; break;
        case FieldKind::Vec4:
            *static_cast<glm::vec4*>(p) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
            break;
        default: break;  // refused by set_refusal
    }
}

}  // namespace engine
