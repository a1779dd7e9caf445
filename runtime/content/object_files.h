#pragma once
// Reads scene objects, from template files and from scenes: their components, field values and
// button bindings, and the object paths these write, checked once the whole file is read.
// A template is read when first named, so templates may place each other in any order.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/content/content.h"

namespace engine {

class ObjectReader {
public:
    using Templates = std::map<std::string, ObjectDesc, std::less<>>;

    // Looks assets and layers up in `content`; templates read go into `templates`.
    ObjectReader(const Content& content, const std::filesystem::path& template_folder, Templates& templates);

    // Every template file, in name order.
    void read_templates();
    // The template of that name, read now if it was not yet; null when there is none.
    const ObjectDesc* template_named(std::string_view name);
    std::vector<std::string> template_names() const;
    // The root objects of a scene, `objects` being its "objects" array.
    std::vector<ObjectDesc> read_scene_objects(const nlohmann::json& objects, const Where& at);

private:
    // A path written in a file, checked once the file's objects are all known.
    struct PendingRef {
        std::string path;
        FieldKind kind;
        const std::type_info* want = nullptr;
        Where where;
    };
    using Refs = std::vector<PendingRef>;

    // object_files.cpp
    const ObjectDesc& template_desc(const std::string& name);
    ObjectDesc parse_object(const nlohmann::json& j, const Where& at, Refs& refs, int level, bool is_template_root,
                            int depth);
    ComponentDesc parse_component(const nlohmann::json& j, const Where& at, Refs& refs, int levels_out);
    void apply_overrides(ObjectDesc& d, const nlohmann::json& o, const Where& at, Refs& refs, int my_level);
    // fields.cpp
    FieldDesc parse_field(const TypeInfo& type, const std::string& key, const nlohmann::json& value, const Where& at,
                          Refs& refs, int levels_out);
    void check_value(const FieldInfo& f, FieldKind kind, const nlohmann::json& v, const Where& at, Refs& refs);
    // bindings.cpp
    void parse_bindings(ComponentDesc& c, const nlohmann::json& v, const Where& at, Refs& refs, int levels_out);
    // references.cpp
    void check_ref(const PendingRef& r, std::vector<ObjectDesc>* scene_roots, ObjectDesc* template_root) const;
    static ObjectDesc* find_desc_child(ObjectDesc& d, std::string_view path, int* levels);
    void check_curve_targets(ObjectDesc& d, const Where& at, const std::string& path) const;

    const Content& content_;
    Templates& templates_;
    std::map<std::string, std::filesystem::path, std::less<>> template_files_;
    std::set<std::string, std::less<>> templates_in_progress_;
};

}  // namespace engine
