/*
 * Keeps the component types known to the program and answers lookups by name, by C++ type and by
 * base. Entries are appended by add() to one process-wide list, and TypeInfo::is_a goes back
 * through that list to follow bases of bases. Lookups are linear scans that return null on a miss.
 */
#include "engine/registry.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

const char* field_kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::Bool: return "bool";
        case FieldKind::String: return "string";
        case FieldKind::Vec2: return "vec2";
        case FieldKind::Vec3: return "vec3";
        case FieldKind::Vec4: return "vec4";
        case FieldKind::Quat: return "rotation";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: return "enum";
        case FieldKind::ObjectRef: return "object";
        case FieldKind::ComponentRef: return "component";
        case FieldKind::TransformRef: return "transform";
        case FieldKind::Template: return "template";
        case FieldKind::AudioClip: return "audio clip";
        case FieldKind::Material: return "material";
        case FieldKind::Texture: return "texture";
        case FieldKind::Sprite: return "sprite";
        case FieldKind::Mesh: return "mesh";
        case FieldKind::AnimatorController: return "animator controller";
        case FieldKind::Avatar: return "avatar";
        case FieldKind::List: return "list";
    }
    return "?";
}

std::string field_kind_text(const FieldInfo& f) {
    std::string k = field_kind_name(f.kind);
    // A list names its element too, as in "list of int"; f.element is read for lists only.
    if (f.kind == FieldKind::List) k += " of " + std::string(field_kind_name(f.element));
    return k;
}

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::find_op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Direct bases are compared by C++ type, so an unregistered one still matches. Deeper ancestors
// are reached only through bases that are registered themselves.
bool TypeInfo::is_a(const std::type_info& want) const {
    if (*cpp == want) return true;
    for (auto* b : bases) {
        if (*b == want) return true;
        if (const TypeInfo* base = Registry::get().find(*b); base && base->is_a(want)) return true;
    }
    return false;
}

Registry& Registry::get() {
    // Built on first use, so callers that run during static initialisation find it ready.
    static Registry r;
    return r;
}

TypeInfo& Registry::add(std::string name, const std::type_info& cpp) {
    // Only the name is checked for duplicates, not the C++ type.
    if (find(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cpp = &cpp;
    types_.push_back(std::move(info));
    // Each entry has its own allocation, so this reference stays good as types_ grows.
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(const std::type_info& cpp) const {
    for (auto& t : types_)
        if (*t->cpp == cpp) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    // Sorting by name keeps the result independent of registration order.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::string short_type_name(std::string_view qualified) {
    // Cuts after the last "::", so "engine::ui::Text" gives "Text"; a name without one comes back
    // whole.
    auto pos = qualified.rfind("::");
    return std::string(pos == std::string_view::npos ? qualified : qualified.substr(pos + 2));
}

}  // namespace engine
