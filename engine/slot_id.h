#pragma once
// The one id scheme of the engine: {index, generation}, where the index is the slot plus one. {} is
// the null id; a freed slot's generation moves on, so an id made before a removal never names
// anything again, even once the slot is reused. Object handles, the records systems keep for
// components, physics bodies and colliders and navigation agents are all ids of this shape; Kind
// only keeps them apart. Standalone, so the library façades use it too.
#include <cstdint>

namespace engine {

template <class Kind>
struct SlotId {
    std::uint32_t index = 0;  // slot + 1; 0 only in the null id
    std::uint32_t generation = 0;
    bool is_null() const { return index == 0; }
    explicit operator bool() const { return index != 0; }
    friend bool operator==(SlotId, SlotId) = default;
};

}  // namespace engine
