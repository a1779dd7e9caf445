// Objects are built in two passes: first every object and component, then the field values,
// so that references between objects of one tree resolve whatever their order.
#include "runtime/content/scene_builder.h"

#include <unordered_map>

#include "engine/animation.h"
#include "engine/ui.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "runtime/content/content.h"

using nlohmann::json;

namespace engine {

// set_handle and copy_value write references through a plain Handle pointer, whatever type they
// refer to. The compiler stops here if either reference type has a size other than that of a
// Handle, as those writes would then miss part of the field or run past it.
static_assert(sizeof(Ref<GameObject>) == sizeof(Handle) && sizeof(Ref<Component>) == sizeof(Handle),
              "references are stored as bare handles");

// What the two passes of one build share: create_tree queues components in `pending` and keeps
// `stack` up to date, then fill_fields works through the queue. The context lives for a single
// build_objects or build_scene call.
struct SceneBuilder::BuildContext {
    struct Pending {
        // Both pointers are borrowed: the component belongs to its object, and the description
        // must stay in place until fill_fields has run.
        Component* component;
        const ComponentDesc* desc;
        std::vector<GameObject*> template_roots;  // enclosing template roots, outermost first
    };
    std::vector<Pending> pending;
    // Stays null when a single described tree is built; references that lead out of its outermost
    // template root then resolve to nothing.
    const std::vector<GameObject*>* scene_roots = nullptr;
    // Template roots around the object being created at this moment. It changes as the walk goes
    // on, so each Pending entry takes its own copy.
    std::vector<GameObject*> stack;
};

namespace {

// Finds the object a written path means. levels_out counts enclosing template roots to skip,
// starting from the innermost: with roots {A, B}, 0 searches below B, 1 below A, and 2 leaves the
// templates and searches the scene's roots. An empty path means the chosen template root itself,
// but nothing at scene level. Null when there is no match.
GameObject* resolve_path(const std::vector<GameObject*>& template_roots, int levels_out,
                         const std::vector<GameObject*>* scene_roots, const std::string& path) {
    const int n = static_cast<int>(template_roots.size());
    if (n > levels_out) {
        GameObject* base = template_roots[static_cast<size_t>(n - 1 - levels_out)];
        return path.empty() ? base : base->find_child(path);
    }
    if (!scene_roots || path.empty()) return nullptr;
    const auto slash = path.find('/');
    for (GameObject* r : *scene_roots) {
        if (r->name() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name, so a root that lacks the rest of the path does not end the
        // search. For "Room/Door" with two roots named Room, the second is tried when the first
        // has no Door.
        if (GameObject* f = r->find_child(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

// The first component, in the object's order, that passes both tests: the type name written after
// the colon, if there is one, and the field's own `accepts` check, if it has one. A null object
// gives null, so callers can pass on the result of resolve_path directly.
Component* component_on(GameObject* obj, const FieldInfo& f, const std::string& type_filter) {
    if (!obj) return nullptr;
    for (auto& c : obj->components())
        if ((type_filter.empty() || c->type().name == type_filter) && (!f.accepts || f.accepts(c.get()))) return c.get();
    return nullptr;
}

// p must point at a reference field, which is written as its bare handle. A null target stores a
// default Handle.
void set_handle(void* p, const Object* target) {
    *static_cast<Handle*>(p) = target ? target->handle() : Handle{};
}

}  // namespace

// Writes one checked value of the given kind at p.
static void write_value(const Content& content, const FieldInfo& f, FieldKind kind, void* p, const json& v,
                        const std::vector<GameObject*>& template_roots, int levels_out,
                        const std::vector<GameObject*>* scene_roots) {
    // For the asset kinds: a value that is no string, such as null, is looked up under an empty
    // name instead of throwing.
    auto name = [&] { return v.is_string() ? v.get<std::string>() : std::string(); };
    switch (kind) {
        case FieldKind::Int: *static_cast<int*>(p) = v.get<int>(); break;
        case FieldKind::Float: *static_cast<float*>(p) = v.get<float>(); break;
        case FieldKind::Bool: *static_cast<bool*>(p) = v.get<bool>(); break;
        case FieldKind::String: *static_cast<std::string*>(p) = v.get<std::string>(); break;
        case FieldKind::Vec2: *static_cast<glm::vec2*>(p) = {v[0].get<float>(), v[1].get<float>()}; break;
        case FieldKind::Vec3: *static_cast<glm::vec3*>(p) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; break;
        case FieldKind::Vec4:
            *static_cast<glm::vec4*>(p) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
            break;
        // Rotations are written as three Euler angles and stored as a quaternion, so the array has
        // 3 elements here, not 4.
        case FieldKind::Quat:
            *static_cast<glm::quat*>(p) = quat_from_euler({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
            break;
        // The result is dereferenced without a test, which relies on the value having passed the
        // loader's checks, as do the element accesses above.
        case FieldKind::Color: *static_cast<Color*>(p) = *color_from_json(v); break;
        case FieldKind::Enum:
            if (v.is_string()) {
                // A name is stored as its position in enum_names: with names {"Off", "On"}, "On"
                // becomes 1. A number is stored as it stands.
                const auto& names = f.enum_names;
                *static_cast<int*>(p) = static_cast<int>(std::find(names.begin(), names.end(), v.get<std::string>()) - names.begin());
            } else {
                *static_cast<int*>(p) = v.get<int>();
            }
            break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            if (v.is_null()) {
                set_handle(p, nullptr);
                break;
            }
            std::string path = v.get<std::string>(), type;
            if (kind == FieldKind::ComponentRef) {
                // The part after the last colon picks the component type: "Door/Hinge:Spring"
                // gives path "Door/Hinge" and type "Spring". Without a colon, any component the
                // field accepts will do. Object and transform references are not split, so a colon
                // there remains part of the path.
                if (auto colon = path.rfind(':'); colon != std::string::npos) {
                    type = path.substr(colon + 1);
                    path = path.substr(0, colon);
                }
            }
            GameObject* obj = resolve_path(template_roots, levels_out, scene_roots, path);
            // A path that led nowhere leaves obj null, and each of the three branches then stores
            // an empty reference.
            if (kind == FieldKind::ObjectRef) set_handle(p, obj);
            else if (kind == FieldKind::TransformRef) set_handle(p, obj ? &obj->transform() : nullptr);
            else set_handle(p, component_on(obj, f, type));
            break;
        }
        case FieldKind::Template: *static_cast<Template*>(p) = Template{name()}; break;
        case FieldKind::AudioClip: *static_cast<std::shared_ptr<AudioClip>*>(p) = content.clip(name()); break;
        case FieldKind::Material: *static_cast<std::shared_ptr<Material>*>(p) = content.material(name()); break;
        case FieldKind::Texture: *static_cast<std::shared_ptr<Texture>*>(p) = content.texture(name()); break;
        case FieldKind::Sprite: *static_cast<std::shared_ptr<Sprite>*>(p) = content.sprite(name()); break;
        case FieldKind::Mesh: *static_cast<std::shared_ptr<Mesh>*>(p) = content.mesh(name()); break;
        case FieldKind::AnimatorController:
            *static_cast<std::shared_ptr<AnimatorController>*>(p) = content.animator(name());
            break;
        case FieldKind::Avatar: *static_cast<std::shared_ptr<Avatar>*>(p) = content.avatar(name()); break;
        case FieldKind::List: break;  // lists of lists are refused by the loader
    }
}

// `created` owns the object, while parent and child are linked by plain pointers. Moving the
// unique_ptr does not move the object itself, so `obj` and the pointers to its transform stay
// valid as `created` grows.
GameObject& SceneBuilder::new_object(const std::string& name, Transform* parent,
                                Created& created) {
    auto owned = std::make_unique<GameObject>(name);
    GameObject& obj = *owned;
    created.push_back(std::move(owned));
    if (parent) {
        obj.transform_.parent_ = parent;
        parent->children_.push_back(&obj.transform_);
        obj.transform_.mark_placed();
    }
    return obj;
}

// type.create must be set; clone_objects skips types without it. The owner, type and enabled state
// are filled in before the component is appended. Its described or copied field values come later,
// from fill_fields or clone_objects.
Component& SceneBuilder::new_component(GameObject& obj, const TypeInfo& type, bool enabled) {
    auto owned = type.create();
    Component& comp = *owned;
    comp.owner_ = &obj;
    comp.type_ = &type;
    comp.kinship_ = &type.kinship;
    comp.enabled_ = enabled;
    obj.components_.push_back(std::move(owned));
    return comp;
}

// The first pass, parents before children. No reference is resolved here, because its target may
// not exist yet.
GameObject& SceneBuilder::create_tree(const ObjectDesc& d, Transform* parent, Created& created,
                                 BuildContext& ctx) {
    GameObject& obj = new_object(d.name, parent, created);
    origins_.record(obj, d);
    obj.tag_ = d.tag;
    obj.layer_ = d.layer;
    obj.active_self_ = d.active;
    obj.static_ = d.is_static;
    obj.transform_.local_position_ = d.position;
    obj.transform_.local_rotation_ = d.rotation;
    obj.transform_.local_scale_ = d.scale;
    // Pushed before the components are queued, so that a template root's own components count it
    // as their innermost root. The pop after the children keeps it away from the siblings that
    // follow.
    if (d.template_root) ctx.stack.push_back(&obj);
    for (const ComponentDesc& cd : d.components)
        ctx.pending.push_back({&new_component(obj, *cd.type, cd.enabled), &cd, ctx.stack});
    for (const ObjectDesc& child : d.children) create_tree(child, &obj.transform_, created, ctx);
    if (d.template_root) ctx.stack.pop_back();
    return obj;
}

// The second pass, to be run once every object of the build exists. Only fields present in the
// description are written; the others keep the value the component was created with.
void SceneBuilder::fill_fields(BuildContext& ctx) {
    for (auto& p : ctx.pending) {
        for (const FieldDesc& fd : p.desc->fields) {
            const FieldInfo& f = *fd.field;
            void* addr = f.address(*p.component);
            if (f.kind == FieldKind::List) {
                // The list gets its full size before any element address is asked for, since
                // resizing may move the elements.
                f.list_resize(addr, fd.value.size());
                for (size_t i = 0; i < fd.value.size(); ++i)
                    write_value(content_, f, f.element, f.list_element(addr, i), fd.value[i], p.template_roots,
                                fd.levels_out, ctx.scene_roots);
            } else {
                // levels_out belongs to the field, not the component, so two fields of one
                // component can resolve their paths from different template roots.
                write_value(content_, f, f.kind, addr, fd.value, p.template_roots, fd.levels_out, ctx.scene_roots);
            }
        }
        if (p.desc->on_click.empty()) continue;
        // The cast is not checked at run time: a description with on_click entries must be that of
        // a Button.
        auto* button = static_cast<Button*>(p.component);
        for (const BindingDesc& b : p.desc->on_click) {
            ButtonBinding binding;
            // An empty target means the object that carries the button, even inside a template,
            // where resolve_path would give the template root.
            GameObject* target = b.target.empty() ? &p.component->game_object()
                                                  : resolve_path(p.template_roots, b.levels_out, ctx.scene_roots, b.target);
            binding.target = target;
            binding.type = b.type->name;
            binding.operation = b.op->name;
            binding.arg = b.arg;
            button->on_click.push_back(std::move(binding));
        }
    }
}

// The returned root is owned by `created`, like the rest of its tree.
GameObject& SceneBuilder::build_objects(const ObjectDesc& desc, Created& created) {
    BuildContext ctx;
    GameObject& root = create_tree(desc, nullptr, created, ctx);
    fill_fields(ctx);
    return root;
}

std::vector<GameObject*> SceneBuilder::build_scene(const SceneDesc& scene, Created& created) {
    BuildContext ctx;
    std::vector<GameObject*> roots;
    for (const ObjectDesc& d : scene.roots) roots.push_back(&create_tree(d, nullptr, created, ctx));
    // Set only after the last root is built, so a reference in the first root can name an object
    // in the last. The pointer is to a local vector, which outlives its use in fill_fields.
    ctx.scene_roots = &roots;
    fill_fields(ctx);
    return roots;
}

// ---- copies of live objects ----

namespace {

using Remap = std::unordered_map<uint32_t, const Object*>;  // original handle index -> copy

// Gives the copy's handle for an object inside the cloned tree and returns others as they are, so
// references out of the tree still mean the same object. The map is keyed by index alone, so the
// handle must also resolve: a stale one whose index matches a copied object is not redirected.
Handle remapped(Handle h, const Remap& remap) {
    auto it = remap.find(h.index);
    if (it != remap.end() && Object::resolve(h)) return it->second->handle();
    return h;
}

// Both pointers must be to fields of the given kind. Asset fields copy the shared_ptr, so the
// original and its copy share one asset; only the three reference kinds go through the remap.
void copy_value(FieldKind kind, void* dst, void* src, const Remap& remap) {
    switch (kind) {
        case FieldKind::Int:
        case FieldKind::Enum: *static_cast<int*>(dst) = *static_cast<int*>(src); break;
        case FieldKind::Float: *static_cast<float*>(dst) = *static_cast<float*>(src); break;
        case FieldKind::Bool: *static_cast<bool*>(dst) = *static_cast<bool*>(src); break;
        case FieldKind::String: *static_cast<std::string*>(dst) = *static_cast<std::string*>(src); break;
        case FieldKind::Vec2: *static_cast<glm::vec2*>(dst) = *static_cast<glm::vec2*>(src); break;
        case FieldKind::Vec3: *static_cast<glm::vec3*>(dst) = *static_cast<glm::vec3*>(src); break;
        case FieldKind::Vec4: *static_cast<glm::vec4*>(dst) = *static_cast<glm::vec4*>(src); break;
        case FieldKind::Quat: *static_cast<glm::quat*>(dst) = *static_cast<glm::quat*>(src); break;
        case FieldKind::Color: *static_cast<Color*>(dst) = *static_cast<Color*>(src); break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: *static_cast<Handle*>(dst) = remapped(*static_cast<Handle*>(src), remap); break;
        case FieldKind::Template: *static_cast<Template*>(dst) = *static_cast<Template*>(src); break;
        case FieldKind::AudioClip: *static_cast<std::shared_ptr<AudioClip>*>(dst) = *static_cast<std::shared_ptr<AudioClip>*>(src); break;
        case FieldKind::Material: *static_cast<std::shared_ptr<Material>*>(dst) = *static_cast<std::shared_ptr<Material>*>(src); break;
        case FieldKind::Texture: *static_cast<std::shared_ptr<Texture>*>(dst) = *static_cast<std::shared_ptr<Texture>*>(src); break;
        case FieldKind::Sprite: *static_cast<std::shared_ptr<Sprite>*>(dst) = *static_cast<std::shared_ptr<Sprite>*>(src); break;
        case FieldKind::Mesh: *static_cast<std::shared_ptr<Mesh>*>(dst) = *static_cast<std::shared_ptr<Mesh>*>(src); break;
        case FieldKind::AnimatorController:
            *static_cast<std::shared_ptr<AnimatorController>*>(dst) = *static_cast<std::shared_ptr<AnimatorController>*>(src);
            break;
        case FieldKind::Avatar: *static_cast<std::shared_ptr<Avatar>*>(dst) = *static_cast<std::shared_ptr<Avatar>*>(src); break;
        case FieldKind::List: break;
    }
}

}  // namespace

// Works in two passes like a build from a description: `build` creates the copies and records them
// in the remap, then the field values are copied. The copied root has no parent, even when the
// original has one.
GameObject& SceneBuilder::clone_objects(GameObject& original, Created& created) {
    Remap remap;
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy
    // A lambda cannot call itself by name, so it receives itself as `self`. The written return
    // type is needed for the recursive call to compile.
    auto build = [&](auto& self, GameObject& o, Transform* parent) -> GameObject& {
        GameObject& c = new_object(o.name_, parent, created);
        origins_.copy(o, c);
        // Object, transform and components each have a handle of their own, and a reference may
        // hold any of them, so each is entered separately.
        remap[o.handle().index] = &c;
        remap[o.transform_.handle().index] = &c.transform_;
        c.tag_ = o.tag_;
        c.layer_ = o.layer_;
        c.active_self_ = o.active_self_;
        c.static_ = o.static_;
        c.transform_.local_position_ = o.transform_.local_position_;
        c.transform_.local_rotation_ = o.transform_.local_rotation_;
        c.transform_.local_scale_ = o.transform_.local_scale_;
        for (auto& comp : o.components_) {
            // A component type that cannot be created is left out of the copy. It gets no remap
            // entry either, so a reference to such a component still points at the original.
            if (!comp->type_->create) continue;
            Component& copy = new_component(c, *comp->type_, comp->enabled_);
            remap[comp->handle().index] = &copy;
            pairs.emplace_back(comp.get(), &copy);
        }
        for (Transform* child : o.transform_.children_) self(self, child->game_object(), &c.transform_);
        return c;
    };
    GameObject& root = build(build, original, nullptr);
    // Starts only when the remap covers the whole tree. Copied any earlier, a reference to a later
    // sibling would keep pointing at the original.
    for (auto& [from, to] : pairs) {
        for (const FieldInfo& f : from->type_->fields) {
            void* src = f.address(*from);
            void* dst = f.address(*to);
            if (f.kind == FieldKind::List) {
                const size_t n = f.list_size(src);
                f.list_resize(dst, n);
                for (size_t i = 0; i < n; ++i) copy_value(f.element, f.list_element(dst, i), f.list_element(src, i), remap);
            } else {
                copy_value(f.kind, dst, src, remap);
            }
        }
        // Click bindings are copied apart from the type's fields. Copying the list brings over
        // type, operation and argument, but its targets still point into the original tree, so
        // each is remapped: a button bound to its own object gives a copy bound to the copied
        // object.
        if (auto* b = dynamic_cast<Button*>(from)) {
            auto* copy = static_cast<Button*>(to);
            copy->on_click = b->on_click;
            for (auto& binding : copy->on_click)
                binding.target = Ref<GameObject>::from_handle(remapped(binding.target.handle(), remap));
        }
    }
    return root;
}

}  // namespace engine
