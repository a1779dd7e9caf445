/*
 * Turns a live object into the JSON an inspecting page receives, and decides after which frames it
 * is due. Inspection keeps only an id and the frame of the last send, and due looks the object up
 * again on each call, so no pointer outlives a frame. From there the work goes inward:
 * inspect_json walks the components, field_json describes one reflected field, and value_json
 * reads the memory at the field's address by its kind.
 */
#include "runtime/live/inspect.h"

#include <cmath>

#include "engine/physics.h"
#include "runtime/animation/animator_controller.h"
#include "runtime/field_set.h"
#include "runtime/live/ids.h"
#include "runtime/runtime.h"

namespace engine::live {
namespace {

// JSON has no NaN or infinity, so such a float becomes null before it reaches round3.
json number_json(float v) { return std::isfinite(v) ? json(round3(v)) : json(); }

// A null target fails all three casts and comes out as null. A component or a transform is
// reported as the GameObject that owns it, and only the component adds its type, since one object
// may carry several.
json reference_json(const Object* target) {
    const GameObject* obj = nullptr;
    const Component* component = dynamic_cast<const Component*>(target);
    if (component) obj = &component->game_object();
    else if (auto* t = dynamic_cast<const Transform*>(target)) obj = &t->game_object();
    else obj = dynamic_cast<const GameObject*>(target);
    if (!obj) return nullptr;
    json j = {{"id", id_of(*obj)}, {"path", obj->path()}};
    if (component) j["type"] = component->type().name;
    return j;
}

// The cast is unchecked: `at` must hold a shared_ptr to exactly this Asset type, which value_json
// ensures by choosing the type from the field's kind.
template <class Asset> json asset_name(const void* at) {
    const auto& asset = *static_cast<const std::shared_ptr<Asset>*>(at);
    return asset ? json(asset->name) : json();
}

json transform_json(const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale) {
    return {{"pos", vec_json(pos)}, {"rot", rot_json(rot)}, {"scale", vec_json(scale)}};
}

}  // namespace

// `kind` is separate from `f` because a list passes its element kind while `f` still supplies the
// enum names. `at` must point to storage of that kind, as nothing here can check it.
json value_json(const FieldInfo& f, FieldKind kind, const void* at) {
    switch (kind) {
        case FieldKind::Int: return *static_cast<const int*>(at);
        case FieldKind::Float: return number_json(*static_cast<const float*>(at));
        case FieldKind::Bool: return *static_cast<const bool*>(at);
        case FieldKind::String: return *static_cast<const std::string*>(at);
        case FieldKind::Vec2: return vec_json(*static_cast<const glm::vec2*>(at));
        case FieldKind::Vec3: return vec_json(*static_cast<const glm::vec3*>(at));
        case FieldKind::Vec4: {
            const glm::vec4& v = *static_cast<const glm::vec4*>(at);
            // A component that is not finite becomes null in its own place, so the array keeps
            // four entries.
            return {number_json(v.x), number_json(v.y), number_json(v.z), number_json(v.w)};
        }
        case FieldKind::Quat: return rot_json(*static_cast<const glm::quat*>(at));
        case FieldKind::Color: return color_json(*static_cast<const Color*>(at));
        case FieldKind::Enum: {
            const int v = *static_cast<const int*>(at);
            // With three names, 1 gives the second name, while 3 or -1 goes out as the bare
            // number.
            if (v >= 0 && static_cast<size_t>(v) < f.enum_names.size()) return f.enum_names[static_cast<size_t>(v)];
            return v;
        }
        // The loader and the copier keep every reference as its handle.
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        // A handle whose object was destroyed resolves to null, so a stale reference is shown as
        // null.
        case FieldKind::ComponentRef: return reference_json(Object::resolve(*static_cast<const Handle*>(at)));
        case FieldKind::Template: {
            const Template& t = *static_cast<const Template*>(at);
            return t.valid() ? json(t.name) : json();
        }
        case FieldKind::AudioClip: return asset_name<AudioClip>(at);
        case FieldKind::Material: return asset_name<Material>(at);
        case FieldKind::Texture: return asset_name<Texture>(at);
        case FieldKind::Sprite: return asset_name<Sprite>(at);
        case FieldKind::Mesh: return asset_name<Mesh>(at);
        case FieldKind::AnimatorController: return asset_name<AnimatorController>(at);
        case FieldKind::Avatar: return asset_name<Avatar>(at);
        case FieldKind::List: return nullptr;  // lists of lists are refused by the loader
    }
    return nullptr;
}

json field_json(const FieldInfo& f, Component& c) {
    void* at = f.address(c);
    json j = {{"name", f.name}, {"kind", field_kind_text(f)}, {"settable", settable(f)}};
    if (!f.fixed.empty()) j["why_fixed"] = f.fixed;
    if (f.min) j["min"] = *f.min;
    if (f.max) j["max"] = *f.max;
    if (f.kind == FieldKind::Enum) j["options"] = f.enum_names;
    // Lists must not reach value_json with their own kind, which it answers with null; their
    // entries go there one by one below.
    if (f.kind != FieldKind::List) {
        j["value"] = value_json(f, f.kind, at);
        return j;
    }
    const size_t n = f.list_size(at);
    json items = json::array();
    for (size_t i = 0; i < n && i < max_list_entries; ++i) items.push_back(value_json(f, f.element, f.list_element(at, i)));
    j["value"] = std::move(items);
    // A list of 40 sends entries 0 to 31 and a count of 40. One of exactly 32 has no count, so a
    // missing count means the list is complete.
    if (n > max_list_entries) j["count"] = n;
    return j;
}

json inspect_json(const Runtime& rt, GameObject& obj) {
    const Transform& t = obj.transform();
    json components = json::array();
    for (auto& c : obj.components()) {
        json fields = json::array();
        for (const FieldInfo& f : c->type().fields) fields.push_back(field_json(f, *c));
        components.push_back({{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    return {{"t", "inspect"},
            {"id", id_of(obj)},
            {"f", rt.frame_count()},
            {"path", obj.path()},
            {"active", obj.active_self()},
            {"active_in_hierarchy", obj.active_in_hierarchy()},
            {"tag", obj.tag()},
            {"layer", obj.layer()},
            {"layer_name", physics::layer_to_name(obj.layer())},
            {"keeps", obj.survives_scene_load()},
            {"local", transform_json(t.local_position(), t.local_rotation(), t.local_scale())},
            {"world", transform_json(t.position(), t.rotation(), t.lossy_scale())},
            {"components", std::move(components)}};
}

void Inspection::select(uint64_t id) {
    id_ = id;
    // Resetting this makes even a repeated selection of the same id go out at once.
    sent_at_ = -1;
}

// A call that returns a message also changes the state, so the caller must send what it gets. The
// check for a vanished object comes before the interval test, so `gone` does not wait for the next
// turn.
std::optional<json> Inspection::due(const Runtime& rt) {
    if (!id_) return std::nullopt;
    GameObject* obj = dynamic_cast<GameObject*>(object_of(id_));
    if (!obj) {
        json gone = {{"t", "inspect"}, {"id", id_}, {"gone", true}};
        // Cleared only after the message has taken the id; from here on due returns nothing until
        // the next select.
        id_ = 0;
        return gone;
    }
    // Sent at frame 100, the object is skipped for frames 101 to 105 and sent again at 106.
    if (sent_at_ >= 0 && rt.frame_count() - sent_at_ < frames_between) return std::nullopt;
    sent_at_ = rt.frame_count();
    return inspect_json(rt, *obj);
}

}  // namespace engine::live
