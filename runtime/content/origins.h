#pragma once
// Which content description each live object was built from, so a field's value can be traced
// back to the file and the place it was written (see FieldDesc). Copies of a live object share
// its description. Kept by handle slot: a reused slot's new object replaces the old entry.
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/ref.h"

namespace engine {

struct ObjectDesc;

class ContentOrigins {
public:
    void record(const Object& obj, const ObjectDesc& desc) { by_slot_[obj.handle().index] = {obj.handle().generation, &desc}; }
    void copy(const Object& from, const Object& to) {
        if (const ObjectDesc* d = find(from)) record(to, *d);
    }
    // Null for an object not built from content (made by code).
    const ObjectDesc* find(const Object& obj) const {
        auto it = by_slot_.find(obj.handle().index);
        return it != by_slot_.end() && it->second.first == obj.handle().generation ? it->second.second : nullptr;
    }

private:
    std::unordered_map<uint32_t, std::pair<uint32_t, const ObjectDesc*>> by_slot_;
};

}  // namespace engine
