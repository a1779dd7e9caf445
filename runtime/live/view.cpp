/*
 * Describes the running game as JSON for a page: snapshot_json() lists the scene's objects, each
 * through object_json(), together with the camera that shows the scene. Poses of objects are local
 * to their parents, while the camera's pose is in world space. Images are not embedded; a slot
 * gets an address only when slot_texture() finds usable pixels for it, so the address and the
 * texture lookup follow the same rule. Nothing is remembered between calls.
 */
#include "runtime/live/view.h"

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/animation/animation_system.h"
#include "runtime/animation/animator_controller.h"
#include "runtime/animation/backend/instance.h"
#include "runtime/live/ids.h"
#include "runtime/runtime.h"

namespace engine::live {
namespace {

const char* shape_name(ColliderShape s) {
    switch (s) {
        case ColliderShape::Box: return "box";
        case ColliderShape::Sphere: return "sphere";
        case ColliderShape::Capsule: return "capsule";
        case ColliderShape::Mesh: return "mesh";
        case ColliderShape::Plane: return "plane";
    }
    // Reached only by a value outside the enum's listed shapes.
    return "box";
}

// Dimensions are written only for shapes that use them: a capsule has radius, height and
// direction, while a mesh or plane has just its center and trigger flag.
json collider_json(const Collider& c) {
    json j = {{"shape", shape_name(c.shape)}, {"center", vec_json(c.center)}};
    if (c.shape == ColliderShape::Box) j["size"] = vec_json(c.size);
    if (c.shape == ColliderShape::Sphere || c.shape == ColliderShape::Capsule) j["radius"] = round3(c.radius);
    if (c.shape == ColliderShape::Capsule) {
        j["height"] = round3(c.height);
        j["dir"] = c.direction;
    }
    j["trigger"] = c.is_trigger();
    return j;
}

json render_json(const GameObject& obj, const Renderer& r) {
    const char* kind = dynamic_cast<const SpriteRenderer*>(&r)         ? "sprite"
                       : dynamic_cast<const SkinnedMeshRenderer*>(&r) ? "skinned"
                                                                       : "mesh";
    std::shared_ptr<Mesh> mesh;
    // A skinned renderer holds its own mesh; for other renderers it comes from the object's
    // MeshFilter, and "mesh" is null when neither gives one.
    if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) mesh = skinned->mesh;
    else if (auto* filter = obj.get_component<MeshFilter>()) mesh = filter->mesh;
    json mats = json::array();
    // The index goes along with the material because it becomes the slot part of the image
    // address.
    for (size_t i = 0; i < r.materials.size(); ++i) mats.push_back(material_json(obj, r.materials[i].get(), i));
    return {{"kind", kind}, {"enabled", r.enabled()}, {"mesh", mesh ? json(mesh->name) : json()}, {"mats", mats}};
}

json anim_json(const Animator& a) {
    json params = json::object();
    const auto* instance = controller_instance(a);
    if (instance) {
        const auto& defs = instance->data().parameters;
        // Definitions and values share one index, so the name and type at i belong to value_at(i).
        // Without a controller instance "params" stays an empty object.
        for (size_t i = 0; i < defs.size(); ++i) params[defs[i].name] = param_json(defs[i].type, instance->value_at(static_cast<int>(i)));
    }
    const AnimatorStateInfo info = a.current_state_info();
    return {{"ctrl", a.controller ? json(a.controller->name) : json()},
            {"state", info.name},
            {"nt", round_to(info.normalized_time, 1e4)},
            {"params", params}};
}

// The curves a limb of the page's figure follows, by state: {"Punch 1": [{"limb": "arm.r",
// "keys": [[t, x, y, z], ...]}]}, positions local to the animator's object like every "pos".
json curves_json(const Animator& a) {
    json out = json::object();
    const auto* instance = controller_instance(a);
    if (!instance) return out;
    for (const auto& state : instance->data().states) {
        for (const auto& curve : state.curves) {
            // Curves that name no limb are left out, and a state with no other curves gets no key
            // at all.
            if (curve.limb.empty()) continue;
            json keys = json::array();
            for (const auto& k : curve.keys)
                keys.push_back({round_to(k.t, 1e4), round3(k.position.x), round3(k.position.y), round3(k.position.z)});
            // The first push turns the new null entry into an array, so a state's curves collect
            // under its name.
            out[state.name].push_back({{"limb", curve.limb}, {"keys", std::move(keys)}});
        }
    }
    return out;
}

std::string sprite_name(const std::shared_ptr<Sprite>& s) { return s ? s->name : std::string(); }

}  // namespace

json param_json(backend::anim::ParamType type, double value) {
    switch (type) {
        case backend::anim::ParamType::Int: return static_cast<int>(value);
        case backend::anim::ParamType::Float: return round_to(value, 1e4);
        // Types other than Int and Float are sent as a bool: any value but zero is true.
        default: return value != 0.0;
    }
}

// Resolves the slot part of an image address: "sprite", "image" or a decimal index into the
// renderer's materials. Returns null for an unknown slot, a missing component or a texture without
// complete pixels.
std::shared_ptr<Texture> slot_texture(const GameObject& obj, const std::string& slot) {
    std::shared_ptr<Texture> tex;
    if (slot == "sprite") {
        if (auto* s = obj.get_component<SpriteRenderer>(); s && s->sprite) tex = s->sprite->texture;
    } else if (slot == "image") {
        if (auto* i = obj.get_component<Image>(); i && i->sprite) tex = i->sprite->texture;
    } else if (auto* r = obj.get_component<Renderer>()) {
        size_t index = 0;
        for (char ch : slot) {
            // Checking the index before each new digit keeps it from overflowing on a long slot.
            // With 3 materials, "12" gets as far as 12 and fails the bounds check below, while
            // "123" stops here at its third digit.
            if (ch < '0' || ch > '9' || index > r->materials.size()) return nullptr;
            index = index * 10 + static_cast<size_t>(ch - '0');
        }
        // An empty slot would leave the index at 0 and pass for the first material, so it is ruled
        // out by name.
        if (!slot.empty() && index < r->materials.size() && r->materials[index]) tex = r->materials[index]->main_texture();
    }
    return has_pixels(tex) ? tex : nullptr;
}

// Complete means four bytes for each pixel: a 2 x 2 texture needs exactly 16. The sides are
// widened before multiplying so that large ones do not overflow int.
bool has_pixels(const std::shared_ptr<Texture>& tex) {
    return tex && tex->width > 0 && tex->height > 0 &&
           tex->pixels.size() == static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4;
}

// Object 42 with pixels in its first material gives "/img/42/0"; a slot without pixels gives null.
json image_address(const GameObject& obj, const std::string& slot) {
    if (!slot_texture(obj, slot)) return nullptr;
    return "/img/" + std::to_string(id_of(obj)) + "/" + slot;
}

// The address is looked up through the object's renderer, not through `m`, so `m` must be the
// material in that very slot.
json material_json(const GameObject& obj, const Material* m, size_t slot) {
    const json img = image_address(obj, std::to_string(slot));
    return shown_material(m, &img);
}

// Optional keys are left out rather than sent as null or false, so a reader must take a missing
// "keeps", "static" or part as not there. A root object has parent 0.
json object_json(GameObject& obj) {
    const Transform& t = obj.transform();
    GameObject* parent = obj.parent();
    json j = {{"id", id_of(obj)},
              {"parent", parent ? id_of(*parent) : 0},
              {"name", obj.name()},
              {"path", obj.path()},
              {"tag", obj.tag()},
              {"layer", obj.layer()},
              {"active", obj.active_self()},
              {"pos", vec_json(t.local_position())},
              {"rot", rot_json(t.local_rotation())},
              {"scale", vec_json(t.local_scale())}};
    if (obj.survives_scene_load()) j["keeps"] = true;
    if (obj.is_static()) j["static"] = true;
    json types = json::array();
    json colliders = json::array();
    for (auto& c : obj.components()) {
        types.push_back(c->type().name);
        if (auto* col = dynamic_cast<const Collider*>(c.get())) colliders.push_back(collider_json(*col));
    }
    j["types"] = types;
    if (!colliders.empty()) j["colliders"] = colliders;
    const Parts parts = parts_of(obj);
    if (auto* r = parts.renderer) j["render"] = render_json(obj, *r);
    if (auto* s = obj.get_component<SpriteRenderer>())
        j["sprite"] = {{"name", sprite_name(s->sprite)}, {"color", color_json(s->color)}, {"img", image_address(obj, "sprite")}};
    if (auto* p = parts.particles)
        j["particles"] = {{"look", p->look}, {"playing", p->is_playing()}, {"loop", p->looping}, {"duration", round3(p->duration)}};
    if (auto* c = parts.camera)
        j["camera"] = {{"fov", round3(c->field_of_view)}, {"near", round3(c->near_clip)}, {"far", round3(c->far_clip)}, {"enabled", c->enabled()}};
    if (auto* a = parts.animator) {
        j["anim"] = anim_json(*a);
        // Curves come from the controller's data rather than its current state, so they go here
        // and not into the "anim" entry.
        if (json curves = curves_json(*a); !curves.empty()) j["curves"] = std::move(curves);
    }
    if (auto* u = parts.rect)
        j["ui"] = {{"amin", vec_json(u->anchor_min)}, {"amax", vec_json(u->anchor_max)}, {"pivot", vec_json(u->pivot)},
                   {"pos", vec_json(u->anchored_position)}, {"size", vec_json(u->size)}};
    if (auto* x = parts.text)
        j["text"] = {{"value", x->text()}, {"color", color_json(x->color)}, {"size", x->font_size}};
    if (auto* i = parts.image)
        j["image"] = {{"sprite", sprite_name(i->sprite)}, {"color", color_json(i->color)}, {"fill", round3(i->fill_amount())},
                      {"img", image_address(obj, "image")}};
    if (auto* b = parts.button) j["button"] = {{"interactable", b->interactable}};
    return j;
}

// Finds the camera that shows the scene, or null when no enabled camera is on an active object.
// The first one met stays the choice until a later one shows over it.
Camera* active_camera(const Runtime& rt) {
    Camera* best = nullptr;
    // Parents first, as objects_parents_first orders them; an inactive object hides its subtree.
    auto walk = [&](auto& self, GameObject& obj) -> void {
        // Returning here prunes the whole subtree, so checking each object's own flag is enough to
        // rule out those with an inactive ancestor.
        if (!obj.active_self()) return;
        for (auto& comp : obj.components())
            if (Camera* c = comp->as<Camera>()) {
                // The break below is taken even if this camera is disabled, so a second camera on
                // the same object does not step in for it.
                if (c->enabled() && (!best || c->shows_over(*best))) best = c;
                break;  // the object's first camera is its camera
            }
        for (Transform* child : obj.transform().children()) self(self, child->game_object());
    };
    for (GameObject* root : rt.roots()) walk(walk, *root);
    return best;
}

json camera_json(const Runtime& rt) { return camera_json(active_camera(rt)); }

json camera_json(const Camera* c) {
    // Without a camera the message still has its "cam" key, with null as the value.
    if (!c) return nullptr;
    return {{"id", id_of(c->game_object())}, {"pos", vec_json(c->transform().position())}, {"rot", rot_json(c->transform().rotation())},
            {"fov", round3(c->field_of_view)}, {"near", round3(c->near_clip)}, {"far", round3(c->far_clip)}};
}

json snapshot_json(Runtime& rt) {
    json objects = json::array();
    // Parents come before their children, so a reader can attach each object to a parent it has
    // already met.
    for (GameObject* obj : objects_parents_first(rt.roots())) objects.push_back(object_json(*obj));
    return {{"t", "snapshot"}, {"f", rt.frame_count()}, {"scene", rt.active_scene_name()}, {"index", rt.active_scene_index()},
            {"ts", round3(rt.time_scale())}, {"cam", camera_json(rt)}, {"objects", std::move(objects)}};
}

}  // namespace engine::live
