#pragma once
// Navigation-mesh agents (Recast and DetourCrowd underneath).
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

// Walks its object over the scene's navigation mesh, built when the scene loads from the
// solid colliders of objects marked static. A destination off the mesh goes to the nearest
// point on it.
class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angular_speed = 120.0f;  // degrees per second, when update_rotation
    float stopping_distance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool update_rotation = true;

    bool set_destination(const glm::vec3& target);
    glm::vec3 destination() const;
    bool is_stopped() const;
    void set_stopped(bool stopped);
    void stop() { set_stopped(true); }
    void resume() { set_stopped(false); }
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    // Distance left along the path; infinity when there is none yet.
    float remaining_distance() const;
    bool has_path() const;
    bool is_on_nav_mesh() const;
    // Puts the agent at a point of the mesh at once.
    bool warp(const glm::vec3& position);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    static void reflect(TypeBuilder<NavMeshAgent>& t);

private:
    friend class NavigationSystem;
    RecordId<NavMeshAgent> record_;  // the navigation system's, while the agent is in its crowd
};

namespace navigation {
// Nearest point of the navigation mesh within max_distance of p.
bool sample_position(const glm::vec3& p, float max_distance, glm::vec3& out);
bool has_mesh();
}  // namespace navigation

}  // namespace engine
