#pragma once
// The page names objects by their handles: id = generation * 2^24 + index, a safe JavaScript
// integer that never names another object once its object is destroyed. 0 names nothing.
#include <cstdint>

#include "engine/ref.h"

namespace engine::live {

inline constexpr uint64_t index_span = uint64_t{1} << 24;

inline uint64_t id_of(const Object& obj) {
    const Handle h = obj.handle();
    return uint64_t{h.generation} * index_span + h.index;
}

// The object an id names, or null when it names none (destroyed, malformed or out of range).
inline Object* object_of(uint64_t id) {
    if (id % index_span == 0 || id / index_span > UINT32_MAX) return nullptr;
    return Object::resolve(Handle{static_cast<uint32_t>(id % index_span), static_cast<uint32_t>(id / index_span)});
}

}  // namespace engine::live
