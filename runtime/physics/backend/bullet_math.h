/*
 * Converts vectors, quaternions and poses component by component, so the backend can hand its own
 * values to Bullet and read Bullet's transforms back as poses.
 */
#pragma once
// GLM values to and from Bullet's.
#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/physics/backend/physics_world.h"

namespace engine::backend::physics {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform bt(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }

inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// GLM's constructor takes w first where Bullet's takes it last.
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline Pose to_pose(const btTransform& t) { return {to_glm(t.getOrigin()), to_glm(t.getRotation())}; }

}  // namespace engine::backend::physics
