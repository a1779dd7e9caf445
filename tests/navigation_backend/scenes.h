#pragma once
// Small static scenes as triangle soups, and a fixed-step runner for navigation worlds.
#include "runtime/navigation/backend/nav_world.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace navtest {

using namespace engine::backend::nav;

constexpr float kStep = 1.0f / 60.0f;

struct Soup {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;

    TriangleSoup view() const { return {vertices, indices}; }

    // Corners counter-clockwise seen from the front.
    void add_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void add_box(glm::vec3 lo, glm::vec3 hi) {
        add_quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});  // top
        add_quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});  // bottom
        add_quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});  // +x
        add_quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z});  // -x
        add_quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});  // +z
        add_quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});  // -z
    }
};

// A 20 x 20 floor (top at y = 0) split by a wall across its middle, along x from -6 to 6:
// agents get from one half to the other round either end of the wall.
constexpr float kWallHalfLength = 6.0f;
constexpr float kWallHalfThickness = 0.25f;

inline Soup floor_with_wall() {
    Soup s;
    s.add_box({-10.0f, -0.5f, -10.0f}, {10.0f, 0.0f, 10.0f});
    s.add_box({-kWallHalfLength, 0.0f, -kWallHalfThickness}, {kWallHalfLength, 3.0f, kWallHalfThickness});
    return s;
}

// Three walls across the floor, open at alternate ends: the way from south to north winds
// round x = 6, then x = -6, then x = 6 again.
inline Soup winding_walls() {
    Soup s;
    s.add_box({-10, -0.5f, -10}, {10, 0, 10});
    s.add_box({-10, 0, -5.25f}, {6, 3, -4.75f});
    s.add_box({-6, 0, -0.25f}, {10, 3, 0.25f});
    s.add_box({-10, 0, 4.75f}, {6, 3, 5.25f});
    return s;
}

// A square plane rising along z at the given angle.
inline Soup ramp(float degrees) {
    const float h = 5.0f * std::tan(glm::radians(degrees));
    Soup s;
    s.add_quad({-5.0f, -h, -5.0f}, {-5.0f, h, 5.0f}, {5.0f, h, 5.0f}, {5.0f, -h, -5.0f});
    return s;
}

// Within `margin` of the wall's footprint.
inline bool touches_wall(const glm::vec3& p, float margin) {
    return std::abs(p.x) < kWallHalfLength + margin && std::abs(p.z) < kWallHalfThickness + margin;
}

inline bool near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::distance(a, b) <= tolerance;
}

inline float angle_degrees(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// Has found its way and stands still at the end of it.
inline bool at_rest(const NavWorld& world, AgentHandle agent) {
    return world.has_path(agent) && world.velocity(agent) == glm::vec3(0);
}

// Steps the world until `done` says so or `seconds` have passed; true when `done` said so.
inline bool run_until(NavWorld& world, float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
        world.update(kStep);
        if (done()) return true;
    }
    return false;
}

inline void run_for(NavWorld& world, float seconds) {
    run_until(world, seconds, [] { return false; });
}

}  // namespace navtest
