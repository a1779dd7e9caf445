// The handle table behind weak references: slots keep their generation when freed, so a
// handle made before a destruction never resolves again, even after the slot is reused.
#include <vector>

#include "engine/ref.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> free;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Object::Object() {
    HandleTable& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
}

Object::~Object() {
    HandleTable& t = table();
    Slot& s = t.slots[handle_.index];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(handle_.index);
}

Object* Object::resolve(Handle h) {
    if (h.index == 0) return nullptr;
    const HandleTable& t = table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace engine
