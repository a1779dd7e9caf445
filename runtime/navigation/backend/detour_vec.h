#pragma once
// GLM vectors to and from the float triples Detour takes.
#include <glm/vec3.hpp>

namespace engine::backend::nav {

inline const float* xyz(const glm::vec3& v) { return &v.x; }
inline glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine::backend::nav
