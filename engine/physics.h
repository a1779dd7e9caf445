#pragma once
// Rigid bodies, colliders, contacts and queries (Bullet underneath, never seen by the game).
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

class Rigidbody;
class Collider;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A body moves its object. Dynamic bodies follow forces and gravity; kinematic ones follow
// their object's transform and push dynamic ones. Non-finite inputs are refused and logged.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float mass);
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    bool use_gravity() const { return gravity_; }
    void set_use_gravity(bool on);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    // Rotation about world X, Y, Z is locked where the flag is set.
    glm::bvec3 freeze_rotation() const { return {freeze_x_, freeze_y_, freeze_z_}; }
    void set_freeze_rotation(glm::bvec3 axes);

    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 angular_velocity() const;  // radians per second
    void set_angular_velocity(const glm::vec3& w);

    // Forces are continuous: they act during the next physics step.
    void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Moves a kinematic body to a pose through the next step, pushing what it meets.
    void move_position(const glm::vec3& p);
    void move_rotation(const glm::quat& q);
    void wake_up();

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_field_set(std::string_view field) override;

    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsSystem;
    RecordId<Rigidbody> record_;  // the physics system's, while the body is in its world
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool gravity_ = true;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool freeze_x_ = false, freeze_y_ = false, freeze_z_ = false;
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Plane };

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const;
    glm::vec3 closest_point(const glm::vec3& p) const;
};

// One shape on an object. Solid or trigger; the component's enabled flag takes it in and out
// of the world. Its body is the nearest Rigidbody on the object or an ancestor; without one it
// is static.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};     // offset in the object's frame
    glm::vec3 size{1.0f};       // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, along `direction`
    int direction = 1;          // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<Mesh> mesh;  // static triangle mesh

    bool is_trigger() const { return trigger_; }
    void set_trigger(bool on);
    Rigidbody* attached_rigidbody() const;
    // World-space axis-aligned bounds; empty (zero extents at the object) when disabled.
    Bounds bounds() const;
    // Nearest point of the collider to p (p itself when inside).
    glm::vec3 closest_point(const glm::vec3& p) const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_field_set(std::string_view field) override;

    static void reflect(TypeBuilder<Collider>& t);

private:
    friend class PhysicsSystem;
    RecordId<Collider> record_;  // the physics system's, while the collider is in its world
    bool trigger_ = false;
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    GameObject* game_object = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the other collider's body, if any
    Collider* this_collider = nullptr;
    std::vector<ContactPoint> contacts;
    glm::vec3 relative_velocity{0.0f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

namespace physics {

using LayerMask = uint32_t;
constexpr LayerMask all_layers = ~0u;
// Every layer but "Ignore Raycast" (2): what rays hit unless told otherwise.
constexpr LayerMask default_raycast_layers = ~(1u << 2);

// The 32 layer names come from the build settings; 0 "Default", 2 "Ignore Raycast".
int name_to_layer(std::string_view name);   // -1 when unknown
std::string layer_to_name(int layer);       // "" when unnamed
// A mask of the named layers; unknown names are logged once and add nothing.
LayerMask layer_mask(std::initializer_list<std::string_view> names);

// Whether layers a and b make contacts (the layer matrix).
void ignore_layer_collision(int a, int b, bool ignore = true);
bool layers_collide(int a, int b);

glm::vec3 gravity();
void set_gravity(const glm::vec3& g);

// Every enabled collider overlapping the sphere, triggers included, in a stable order.
std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, LayerMask mask = all_layers);
// The first hit along the ray within max_distance; triggers are not hit.
bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float max_distance = std::numeric_limits<float>::infinity(),
             LayerMask mask = default_raycast_layers);

}  // namespace physics
}  // namespace engine
