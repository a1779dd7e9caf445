#pragma once
// Turns checked content descriptions into objects, and copies live object trees. What it builds
// belongs to no scene yet: the runtime adopts it into the running scenes.
#include <memory>
#include <string>
#include <vector>

#include "runtime/content/origins.h"

namespace engine {

class Component;
class Content;
class GameObject;
class Transform;
struct ObjectDesc;
struct SceneDesc;
struct TypeInfo;

class SceneBuilder {
public:
    // Every object built, in building order; the caller takes them over.
    using Created = std::vector<std::unique_ptr<GameObject>>;

    explicit SceneBuilder(const Content& content) : content_(content) {}

    // A template's tree (or any one described object's); its root.
    GameObject& build_objects(const ObjectDesc& desc, Created& created);
    // A scene's roots, whose references may name each other's objects.
    std::vector<GameObject*> build_scene(const SceneDesc& scene, Created& created);
    // A copy of a live tree: references into the tree point into the copy.
    GameObject& clone_objects(GameObject& original, Created& created);
    // A component of `type` on obj, its last, not yet awake.
    static Component& new_component(GameObject& obj, const TypeInfo& type, bool enabled);
    // Which description built each object it built or copied.
    const ContentOrigins& origins() const { return origins_; }

private:
    struct BuildContext;
    // An object owned by `created`, the last child of `parent` (none for a root).
    static GameObject& new_object(const std::string& name, Transform* parent, Created& created);
    GameObject& create_tree(const ObjectDesc& d, Transform* parent, Created& created, BuildContext& ctx);
    void fill_fields(BuildContext& ctx);

    const Content& content_;
    ContentOrigins origins_;
};

}  // namespace engine
