#pragma once
// Library façades take a 64-bit id back to the component that owns each body, collider or agent.
#include <cstdint>

#include "engine/ref.h"

namespace engine {

inline uint64_t user_id_of(const Object& o) { return (static_cast<uint64_t>(o.handle().index) << 32) | o.handle().generation; }

template <class T> T* object_of_user_id(uint64_t user) {
    return static_cast<T*>(Object::resolve(Handle{static_cast<uint32_t>(user >> 32), static_cast<uint32_t>(user)}));
}

}  // namespace engine
