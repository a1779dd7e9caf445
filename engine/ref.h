#pragma once
// Handles and weak references: a reference to a destroyed object reads as null, never dangles.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/slot_id.h"

namespace engine {

class Object;

// An object's slot in the handle table and the generation it had when the handle was made; the
// null handle reads as null, and so does a handle to a destroyed object, forever.
using Handle = SlotId<Object>;

// Names the record a runtime system keeps for a component it took in (its body in the physics
// world, its agent on the navigation mesh); {} while the system keeps none.
template <class Kind>
using RecordId = SlotId<Kind>;

// Everything that can be destroyed and referenced weakly: scene objects, components.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return handle_; }

    // Looks a handle up; null when the object was destroyed.
    static Object* resolve(Handle h);
    // How many objects the process has made so far: a change means something new may be there.
    static std::uint64_t made();

private:
    Handle handle_;
};

// Weak reference to a scene object or a component: reads null once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const { return static_cast<T*>(Object::resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }

    // Builds a reference from a raw handle; used by the loader after checking the type.
    static Ref from_handle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    Handle handle_;
};


}  // namespace engine
