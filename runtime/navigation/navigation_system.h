#pragma once
// The navigation system: builds the mesh when a scene loads and moves NavMeshAgent objects
// after the updates. Its type stays inside navigation_system.cpp.
#include <memory>

#include "runtime/runtime.h"

namespace engine {

std::unique_ptr<System> make_navigation_system(Runtime& rt);

}  // namespace engine
