// Field values of components: each checked against its field's kind, named assets and
// templates looked up, object paths kept to be checked once the file is read.
#include <algorithm>

#include "runtime/content/object_files.h"
#include "runtime/content/reading.h"

using nlohmann::json;

namespace engine {

// Turns one key of a component into a FieldDesc. The value stays as the JSON that was written,
// next to the file and pointer it came from; only its shape is checked here. Object paths inside
// it are queued in refs, so the caller must run check_ref over refs once its objects are complete.
FieldDesc ObjectReader::parse_field(const TypeInfo& type, const std::string& key, const json& value, const Where& at,
                                    Refs& refs, int levels_out) {
    const FieldInfo* f = type.find_field(key);
    if (!f) at.fail("component type '" + type.name + "' has no field '" + key + "'");
    if (f->kind == FieldKind::List) {
        if (!value.is_array()) at.fail(std::string("expected a list of ") + field_kind_name(f->element));
        // Each element is checked against the element kind and under its own index, so a bad third
        // entry is reported at [2] and not at the list.
        for (size_t i = 0; i < value.size(); ++i) check_value(*f, f->element, value[i], at[i], refs);
    } else {
        check_value(*f, f->kind, value, at, refs);
    }
    FieldDesc fd;
    fd.field = f;
    fd.value = value;
    fd.levels_out = levels_out;
    fd.file = at.file();
    fd.pointer = at.pointer();
    return fd;
}

// The kind comes separately from f because for a list element it is f.element, while f.kind still
// says List. Returning means the value was accepted; a refusal leaves through at.fail.
void ObjectReader::check_value(const FieldInfo& f, FieldKind kind, const json& v, const Where& at, Refs& refs) {
    auto expect = [&](bool ok, const char* what) {
        if (!ok) at.fail(std::string("expected ") + what + " for field '" + f.name + "'");
    };
    // An int field refuses an integer that would wrap, naming the range it takes.
    auto int_sized = [&](const char* what) {
        if (!reading::int_from_json(v))
            at.fail(std::string("expected ") + what + " in " + reading::int_range + " for field '" + f.name + "'");
    };
    // A float or vector field refuses a number that would load as infinity.
    auto numbers = [&](size_t n) {
        // A wrong shape returns false, so that expect words the message with the expected form. A
        // component too large for a float fails right here, at its own index: [0, 1e39, 0] is
        // refused at [1].
        if (!reading::is_numbers(v, n)) return false;
        for (size_t i = 0; i < n; ++i)
            if (!reading::fits_float(v[i])) at[i].fail("expected a number that fits a float for field '" + f.name + "'");
        return true;
    };
    auto named = [&](auto exists, const char* what) {
        // Null and an empty string both mean that nothing is named. Null has to leave first, as it
        // would not pass the string test.
        if (v.is_null()) return;
        expect(v.is_string(), what);
        if (v.get<std::string>().empty()) return;
        if (!exists(v.get<std::string>())) at.fail(std::string("unknown ") + what + " '" + v.get<std::string>() + "'");
    };
    switch (kind) {
        case FieldKind::Int:
            // The kind is tested before the range, so 2.5 is told that an integer is expected and
            // 3000000000 is told the range.
            expect(v.is_number_integer(), "an integer");
            int_sized("an integer");
            break;
        case FieldKind::Float:
            expect(v.is_number(), "a number");
            // 1e39 is a fine double but lies above the largest float, about 3.4e38.
            expect(reading::fits_float(v), "a number that fits a float");
            break;
        case FieldKind::Bool: expect(v.is_boolean(), "true or false"); break;
        case FieldKind::String: expect(v.is_string(), "a string"); break;
        case FieldKind::Vec2: expect(numbers(2), "[x, y]"); break;
        case FieldKind::Vec3: expect(numbers(3), "[x, y, z]"); break;
        case FieldKind::Vec4: expect(numbers(4), "[x, y, z, w]"); break;
        // Rotations are written as three angles; an array of four quaternion components is
        // refused.
        case FieldKind::Quat: expect(numbers(3), "Euler angles [x, y, z] in degrees"); break;
        // Called only for its failure: the colour it returns is dropped, since the description
        // keeps the JSON.
        case FieldKind::Color: reading::color_of(v, at); break;
        case FieldKind::Enum:
            if (v.is_string()) {
                const auto& names = f.enum_names;
                // The name must match exactly, case included.
                if (std::find(names.begin(), names.end(), v.get<std::string>()) == names.end())
                    at.fail("unknown value '" + v.get<std::string>() + "' for field '" + f.name + "'");
            } else {
                expect(v.is_number_integer(), "a value name or number");
                int_sized("a value number");
            }
            break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // Null refers to nothing, so there is nothing to check later. An empty string is
            // queued like other paths, since in a template it means the root.
            if (v.is_null()) break;
            expect(v.is_string(), "an object path or null");
            // The position is stored with the path, so a failure found after the whole file is
            // read still points at this value.
            refs.push_back(PendingRef{v.get<std::string>(), kind, f.ref_cpp, at});
            break;
        case FieldKind::Template:
            named([&](const std::string& n) {
                // A template still being read is not in templates_ yet, so a field naming it goes
                // on to template_desc and is refused there as containing itself.
                if (templates_.count(n)) return true;
                if (!template_files_.count(n)) return false;
                template_desc(n);
                return true;
            }, "template");
            break;
        // Assets are looked up at once, not queued as object paths are, so content_ must be able
        // to find them by the time objects are read.
        case FieldKind::AudioClip: named([&](const std::string& n) { return content_.clip(n) != nullptr; }, "audio clip"); break;
        case FieldKind::Material: named([&](const std::string& n) { return content_.material(n) != nullptr; }, "material"); break;
        case FieldKind::Texture: named([&](const std::string& n) { return content_.texture(n) != nullptr; }, "texture"); break;
        case FieldKind::Sprite: named([&](const std::string& n) { return content_.sprite(n) != nullptr; }, "sprite"); break;
        case FieldKind::Mesh: named([&](const std::string& n) { return content_.mesh(n) != nullptr; }, "mesh"); break;
        case FieldKind::AnimatorController:
            named([&](const std::string& n) { return content_.animator(n) != nullptr; }, "animator controller");
            break;
        case FieldKind::Avatar: named([&](const std::string& n) { return content_.avatar(n) != nullptr; }, "avatar"); break;
        // Reached only when the element kind is itself List, because parse_field takes the outer
        // list apart.
        case FieldKind::List: at.fail("lists of lists are not supported");
    }
}

}  // namespace engine
