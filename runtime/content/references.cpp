// Object paths written in a scene (from its roots) or a template (from its root), checked
// against the objects the file describes, and the component type a reference expects.
#include "runtime/content/object_files.h"

#include "runtime/animation/animator_controller.h"

namespace engine {

// Descends by names; counts the template roots passed on the way (for override levels).
ObjectDesc* ObjectReader::find_desc_child(ObjectDesc& d, std::string_view path, int* levels) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& c : d.children) {
        if (c.name != head) continue;
        if (levels && c.template_root) ++*levels;
        if (slash == std::string_view::npos) return &c;
        if (auto* f = find_desc_child(c, path.substr(slash + 1), levels)) return f;
        if (levels && c.template_root) --*levels;
    }
    return nullptr;
}

void ObjectReader::check_ref(const PendingRef& r, std::vector<ObjectDesc>* scene_roots, ObjectDesc* template_root) const {
    if (r.path.empty() && r.kind != FieldKind::ComponentRef && !template_root)
        return;  // "" in a scene is no reference
    std::string path = r.path;
    std::string type;
    if (auto colon = path.rfind(':'); colon != std::string::npos) {
        type = path.substr(colon + 1);
        path = path.substr(0, colon);
    }
    const ObjectDesc* target = nullptr;
    if (template_root) {
        target = path.empty() ? template_root : find_desc_child(*template_root, path, nullptr);
    } else if (scene_roots) {
        const auto slash = path.find('/');
        for (auto& root : *scene_roots) {
            if (root.name != path.substr(0, slash)) continue;
            target = slash == std::string::npos ? &root : find_desc_child(root, path.substr(slash + 1), nullptr);
            if (target) break;
        }
    }
    if (!target) {
        if (r.path.empty()) return;  // a binding without target calls the button's own object
        r.where.fail("no object at path '" + path + "'");
    }
    if (r.kind != FieldKind::ComponentRef) return;
    for (auto& c : target->components)
        if ((type.empty() || c.type->name == type) && (!r.want || c.type->is_a(*r.want))) return;
    r.where.fail("the object at '" + path + "' has no component of the expected type");
}

// Every object that an animator's curves move must be there below the animator's object.
void ObjectReader::check_curve_targets(ObjectDesc& d, const Where& at, const std::string& path) const {
    for (const ComponentDesc& c : d.components) {
        if (c.type->name != "Animator") continue;
        for (const FieldDesc& f : c.fields) {
            if (f.field->name != "controller" || !f.value.is_string()) continue;
            const auto controller = content_.animator(f.value.get<std::string>());
            if (!controller || !controller->data) continue;
            const auto& data = *controller->data;
            for (size_t i = 0; i < data.curve_targets.size(); ++i) {
                if (find_desc_child(d, data.curve_targets[i], nullptr)) continue;
                std::string state;
                for (const auto& s : data.states)
                    if (state.empty() && s.curve_for(static_cast<int>(i))) state = s.name;
                at.fail("object '" + path + "': a curve of animator '" + controller->name + "' (state \"" + state +
                        "\") moves '" + data.curve_targets[i] + "', which is not a child of this object");
            }
        }
    }
    for (ObjectDesc& child : d.children) check_curve_targets(child, at, path + "/" + child.name);
}

}  // namespace engine
