// Templates and the objects of templates and scenes: names, flags, placement, components,
// children, and the overrides that a template instance writes into its copy.
#include "runtime/content/object_files.h"

#include <algorithm>
#include <stdexcept>

#include "engine/transform.h"
#include "engine/ui.h"
#include "runtime/content/reading.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

using reading::expect_keys;
using reading::vec3_of;

namespace {

// Objects nest at most this deep, templates placed in each other included: the readers and the
// instantiation recurse, and the deepest content nests a few levels.
constexpr int max_object_depth = 64;
const std::string too_deep = "objects nested deeper than " + std::to_string(max_object_depth) + " levels";

// The levels of objects from d down to its deepest descendant, d itself being one.
int height_of(const ObjectDesc& d) {
    int below = 0;
    // An object without children is 1 high.
    for (const ObjectDesc& c : d.children) below = std::max(below, height_of(c));
    return 1 + below;
}

}  // namespace

// Only lists the files, keyed by file name without extension ("Door.json" is "Door"); none is read
// before it is named. The content and the template map are held by reference, so both must outlive
// the reader.
ObjectReader::ObjectReader(const Content& content, const fs::path& template_folder, Templates& templates)
    : content_(content), templates_(templates) {
    for (auto& p : reading::json_files_in(template_folder)) template_files_[p.stem().string()] = p;
}

void ObjectReader::read_templates() {
    // Templates already read because another one placed them are returned at once, so none is
    // parsed twice.
    for (auto& [name, path] : template_files_) template_desc(name);
}

const ObjectDesc* ObjectReader::template_named(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
    // Tested first because template_desc throws for an unknown name, where this method promises
    // null.
    if (!template_files_.count(name)) return nullptr;
    return &template_desc(std::string(name));
}

std::vector<std::string> ObjectReader::template_names() const {
    std::vector<std::string> out;
    for (auto& [name, path] : template_files_) out.push_back(name);
    return out;
}

std::vector<ObjectDesc> ObjectReader::read_scene_objects(const json& objects, const Where& at) {
    std::vector<ObjectDesc> roots;
    Refs refs;
    // All roots share one list of pending paths, which is checked only after the loop: a path may
    // name a root that comes later in the array.
    for (size_t i = 0; i < objects.size(); ++i) roots.push_back(parse_object(objects[i], at[i], refs, 0, false, 0));
    for (auto& r : refs) check_ref(r, &roots, nullptr);
    for (size_t i = 0; i < roots.size(); ++i) check_curve_targets(roots[i], at[i], roots[i].name);
    return roots;
}

// Throws std::out_of_range for a name without a template file.
const ObjectDesc& ObjectReader::template_desc(const std::string& name) {
    // An entry is added only when its template is finished and checked, so a hit here is complete.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto file_it = template_files_.find(name);
    if (file_it == template_files_.end()) throw std::out_of_range(name);
    const Where file(file_it->second.string());
    // The insert fails when this name is already being read further up the call chain. If A places
    // B and B places A, the second request for A stops here instead of recursing without end.
    if (!templates_in_progress_.insert(name).second) file.fail("template '" + name + "' contains itself");
    const json j = content_.file_json(file_it->second);
    Refs refs;
    // Refused before parse_object runs, since that would accept the key and build an instance.
    if (j.is_object() && j.contains("template"))
        file["template"].fail("a template's root cannot itself be a template instance");
    // The root flag lets the name be left out; the file's name is used in that case.
    ObjectDesc root = parse_object(j, file, refs, 0, true, 0);
    root.template_root = true;
    if (root.name.empty()) root.name = name;
    // Paths in a template are relative to its root: "" is the root itself.
    for (auto& r : refs) check_ref(r, nullptr, &root);
    check_curve_targets(root, file, root.name);
    // The set must hold only the chain of templates now being read, because its size also serves
    // as a nesting limit in parse_object.
    templates_in_progress_.erase(name);
    // Entries of a std::map do not move when others are added, so the reference stays good while
    // more templates are read.
    return templates_.emplace(name, std::move(root)).first->second;
}

// `level` counts the template instances between the file's own context and this object's
// parent; fields written here resolve their paths that many template roots further out.
// `depth` counts the object's ancestors in its file.
ObjectDesc ObjectReader::parse_object(const json& j, const Where& at, Refs& refs, int level, bool is_template_root,
                                      int depth) {
    // A root has depth 0, so depths 0 to 63 are accepted, which makes 64 levels. The test comes
    // before the recursion into children.
    if (depth >= max_object_depth) at.fail(too_deep);
    if (!j.is_object()) at.fail("expected an object");
    expect_keys(j, {"name", "tag", "layer", "active", "static", "position", "rotation", "scale", "components",
                    "children", "template", "overrides"},
                at);
    ObjectDesc d;
    if (j.contains("template")) {
        if (!j["template"].is_string()) at["template"].fail("expected a template name");
        const std::string tn = j["template"].get<std::string>();
        // Each template being read waits for this one: the chain is as deep as the objects.
        if (templates_in_progress_.size() >= max_object_depth) at["template"].fail(too_deep);
        try {
            // The instance starts as a full copy of the template's description. Everything below
            // writes into that copy, so a key left out keeps the template's value and the template
            // itself does not change.
            d = template_desc(tn);
        } catch (const std::out_of_range&) {
            at["template"].fail("unknown template '" + tn + "'");
        }
        // The copied tree was measured only from its own root, so its height is added to the place
        // it lands in: at depth 62 a template 2 levels high fits, and one of 3 is refused.
        if (depth + height_of(d) > max_object_depth) at["template"].fail(too_deep);
    } else if (!is_template_root && !j.contains("name")) {
        at.fail("expected a \"name\"");
    }
    if (j.contains("name")) {
        // A slash separates the names in an object path, so a name containing one could not be
        // addressed.
        if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
            j["name"].get<std::string>().find('/') != std::string::npos)
            at["name"].fail("expected a name without '/'");
        d.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) at["tag"].fail("expected a tag string");
        d.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer"))
        d.layer = reading::layer_of(content_.layers(), j["layer"], at["layer"],
                                    content_.has_settings() ? "" : ": layers are named in settings.json, and this content folder has none");
    for (const char* flag : {"active", "static"}) {
        // Without the key the flag keeps what the template or the default gave it.
        if (!j.contains(flag)) continue;
        if (!j[flag].is_boolean()) at[flag].fail("expected true or false");
        (std::string(flag) == "active" ? d.active : d.is_static) = j[flag].get<bool>();
    }
    if (j.contains("position")) d.position = vec3_of(j["position"], at["position"]);
    if (j.contains("rotation")) d.rotation = quat_from_euler(vec3_of(j["rotation"], at["rotation"]));
    // vec3_of also takes a single number for all three axes, so a scale of 2 means (2, 2, 2).
    if (j.contains("scale")) d.scale = vec3_of(j["scale"], at["scale"]);

    const bool is_instance = j.contains("template");
    if (is_instance) d.template_root = true;
    // What is written under an instance sits inside its root, but its paths are meant from the
    // context outside. For an instance at level 0, its added components and children therefore get
    // level 1.
    const int my_level = is_instance ? level + 1 : level;
    if (j.contains("components")) {
        if (!j["components"].is_array()) at["components"].fail("expected an array of components");
        // Components written on an instance are added after those of the template; changing an
        // existing one takes an override.
        for (size_t i = 0; i < j["components"].size(); ++i)
            d.components.push_back(parse_component(j["components"][i], at["components"][i], refs, my_level));
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) at["children"].fail("expected an array of objects");
        // Children share refs with their parent, so their paths are checked with the rest of the
        // file. They too are appended to those the template brought.
        for (size_t i = 0; i < j["children"].size(); ++i)
            d.children.push_back(parse_object(j["children"][i], at["children"][i], refs, my_level, false, depth + 1));
    }
    // Applied last, so an override can also reach components and children that this same object
    // has just added.
    if (j.contains("overrides")) {
        if (!is_instance) at["overrides"].fail("overrides belong to a template instance");
        apply_overrides(d, j["overrides"], at["overrides"], refs, my_level);
    }
    return d;
}

// Reads one component: the type is resolved first, because the meaning of the other keys depends
// on it. Every key that is not reserved must be a field of that type, or parse_field fails.
ComponentDesc ObjectReader::parse_component(const json& j, const Where& at, Refs& refs, int levels_out) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        at.fail("expected a component: {\"type\": ..., fields...}");
    const std::string type_name = j["type"].get<std::string>();
    ComponentDesc c;
    c.type = Registry::get().find(type_name);
    if (!c.type) at["type"].fail("unknown component type '" + type_name + "'");
    // A type can be registered without a way to create it; it is known by name but cannot be
    // placed.
    if (!c.type->create) at["type"].fail("component type '" + type_name + "' cannot be placed in a scene");
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        const Where value_at = at[key];
        if (key == "enabled") {
            if (!value.is_boolean()) value_at.fail("expected true or false");
            c.enabled = value.get<bool>();
        } else if (key == "on_click" && c.type->is_a(typeid(Button))) {
            // On a type that is not a Button, the same key is read as an ordinary field by the
            // last branch.
            parse_bindings(c, value, value_at, refs, levels_out);
        } else if (key == "fields") {
            // Fields whose names are reserved here ("type", "enabled", "fields") go in an object.
            if (!value.is_object()) value_at.fail("expected an object of field values");
            for (auto& [fk, fv] : value.items())
                c.fields.push_back(parse_field(*c.type, fk, fv, value_at[fk], refs, levels_out));
        } else {
            c.fields.push_back(parse_field(*c.type, key, value, value_at, refs, levels_out));
        }
    }
    return c;
}

// "Child/Path:Type.field": value, on the instance itself or an object inside it.
void ObjectReader::apply_overrides(ObjectDesc& d, const json& o, const Where& at, Refs& refs, int my_level) {
    if (!o.is_object()) at.fail("expected an object of \"path:Type.field\": value");
    for (auto& [key, value] : o.items()) {
        const Where entry = at[key];
        // The last colon divides path from field, so an object name may itself contain one.
        // "Door/Hinge:Joint.limit" gives the path "Door/Hinge", the type "Joint" and the field
        // "limit"; without a colon the instance root is meant.
        const auto colon = key.rfind(':');
        const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
        const auto dot = rest.find('.');
        if (dot == std::string::npos) entry.fail("expected \"path:Type.field\" or \"Type.field\"");
        const std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
        // Passed by pointer to find_desc_child, so the count can follow the path into the
        // instance.
        int levels = my_level;  // the instance root itself is one template level
        ObjectDesc* target = path.empty() ? &d : find_desc_child(d, path, &levels);
        if (!target) entry.fail("no object at '" + path + "' in the template");
        // Takes the first component whose type has exactly this name; a base type's name does not
        // match.
        auto comp = std::find_if(target->components.begin(), target->components.end(),
                                 [&](auto& c) { return c.type->name == type; });
        if (comp == target->components.end()) entry.fail("no component '" + type + "' at '" + path + "'");
        // The enabled flag lives on the component and not among its fields, so it must be handled
        // before parse_field, which would look for a field of that name.
        if (field == "enabled") {
            if (!value.is_boolean()) entry.fail("expected true or false");
            comp->enabled = value.get<bool>();
            continue;
        }
        FieldDesc fd = parse_field(*comp->type, field, value, entry, refs, levels);
        // A field already set is replaced whole, so it keeps a single entry, and its file and
        // pointer now lead to the override instead of the template.
        auto existing = std::find_if(comp->fields.begin(), comp->fields.end(), [&](auto& x) { return x.field == fd.field; });
        if (existing != comp->fields.end()) *existing = std::move(fd);
        else comp->fields.push_back(std::move(fd));
    }
}

}  // namespace engine
