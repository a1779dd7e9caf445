// The handle table behind weak references: a slot pool of objects, so a handle made before a
// destruction never resolves again, even after the slot is reused.
#include "engine/ref.h"
#include "runtime/slot_pool.h"

namespace engine {
namespace {

// Built before any object can be made, and without a check on every lookup.
constinit SlotPool<Object*, Handle> objects;

SlotPool<Object*, Handle>& table() { return objects; }

std::uint64_t objects_made = 0;

}  // namespace

Object::Object() : handle_(table().add(this)) { ++objects_made; }

std::uint64_t Object::made() { return objects_made; }

Object::~Object() { table().remove(handle_); }

Object* Object::resolve(Handle h) {
    Object* const* object = table().find(h);
    return object ? *object : nullptr;
}

}  // namespace engine
