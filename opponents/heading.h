#pragma once
// Yaw arithmetic shared by the enemies that turn about the vertical axis only.
#include <cmath>

#include <glm/glm.hpp>

#include "engine/transform.h"

namespace opponents::heading {

// The signed shortest turn from `from` to `to`, in degrees, -180 to 180.
inline float delta_angle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

// The yaw of a direction on the ground: 0 along +Z, 90 along +X.
inline float yaw_of(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// The object's yaw in [0, 360).
inline float yaw(const engine::Transform& t) { return t.euler_angles().y; }

// Turns the object to face `target` levelled to the object's own height.
inline void face_level(engine::Transform& t, const glm::vec3& target) {
    t.look_at(glm::vec3(target.x, t.position().y, target.z));
}

}  // namespace opponents::heading
