#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// Euler angles in degrees: Z, then X, then Y (yaw last).
glm::quat quat_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_quat(const glm::quat& q);

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform() override;

    GameObject& game_object() const { return *owner_; }

    glm::vec3 local_position() const { return local_position_; }
    glm::quat local_rotation() const { return local_rotation_; }
    glm::vec3 local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p);
    void set_local_rotation(const glm::quat& q);
    void set_local_scale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    // Product of the scales up the hierarchy.
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& p);
    void set_rotation(const glm::quat& q);

    // Euler angles in degrees, applied Z, then X, then Y (yaw last), values in [0, 360).
    glm::vec3 euler_angles() const;
    glm::vec3 local_euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);
    void set_local_euler_angles(const glm::vec3& degrees);

    // +Z, +X and +Y of the object in world space.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void set_forward(const glm::vec3& dir);

    void translate(const glm::vec3& offset, Space space = Space::Self);
    void rotate(const glm::vec3& euler_degrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns +Z towards the target, keeping +Y as close to `world_up` as possible.
    void look_at(const glm::vec3& target, const glm::vec3& world_up = {0, 1, 0});
    void look_at(const Transform& target, const glm::vec3& world_up = {0, 1, 0});

    glm::vec3 transform_point(const glm::vec3& p) const;
    glm::vec3 transform_direction(const glm::vec3& d) const;
    glm::vec3 inverse_transform_point(const glm::vec3& p) const;
    glm::vec3 inverse_transform_direction(const glm::vec3& d) const;
    glm::mat4 local_to_world() const;

    Transform* parent() const { return parent_; }
    // Re-parents; with world_stays the world pose is kept, otherwise the local one.
    void set_parent(Transform* parent, bool world_stays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const;
    Transform& root();
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& ancestor) const;

    // Bumped on every change to this transform or any ancestor's; lets systems that mirror
    // poses (physics, navigation) tell whether the object was moved by the game.
    uint64_t version() const;
    // Bumped on changes to this transform alone.
    uint64_t local_version() const { return version_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneBuilder;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    uint64_t version_ = 0;
    // When it last joined its siblings (or the roots): siblings, and roots, are kept in the order
    // they joined, so comparing these along two ancestries orders objects as a walk meets them.
    uint64_t placed_ = 0;
    void mark_placed();

    // The world pose, worked out when first asked for after a change here or above; the
    // rotation alone, which needs no matrices, and the matrix's inverse, each when first asked
    // for. A valid part implies the same part valid in the parent, so invalidating stops at the
    // first transform with nothing valid.
    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        uint64_t version = 0;  // the latest version of this transform and its ancestors; valid with the rotation
    };
    mutable WorldPose world_;
    mutable glm::mat4 inverse_{1.0f};
    mutable bool world_valid_ = false;
    mutable bool rotation_valid_ = false;
    mutable bool inverse_valid_ = false;
    const WorldPose& world() const;
    const glm::quat& world_rotation() const;
    const glm::mat4& world_to_local() const;
    void touch();
    void invalidate();
};

}  // namespace engine
