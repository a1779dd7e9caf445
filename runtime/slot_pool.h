#pragma once
// Values addressed by SlotIds (engine/slot_id.h). Header only and standalone: the physics and
// navigation backends use it too.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/slot_id.h"

namespace engine {


inline constexpr std::uint32_t no_slot = ~0u;

// Freed slots are reused last freed first. A freed slot's value is reset to T{} at once, so
// whatever it owned goes with the removal. Pointers and references into the pool last until the
// next add.
template <class T, class Id>
class SlotPool {
public:
    Id add(T value = T{}) {
        std::uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<std::uint32_t>(entries_.size());
            entries_.emplace_back();
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        Entry& e = entries_[slot];
        e.value = std::move(value);
        e.live = true;
        ++live_;
        return {slot + 1, e.generation};
    }

    // False, changing nothing, for an id that names nothing.
    bool remove(Id id) {
        const std::uint32_t slot = slot_of(id);
        if (slot == no_slot) return false;
        Entry& e = entries_[slot];
        [[maybe_unused]] T gone = std::exchange(e.value, T{});  // destroyed on return, when the pool is whole again
        e.live = false;
        if (++e.generation == 0) e.generation = 1;  // 0 would match a made-up {index, 0}
        free_.push_back(slot);
        --live_;
        return true;
    }

    bool contains(Id id) const { return slot_of(id) != no_slot; }
    T* find(Id id) {
        const std::uint32_t slot = slot_of(id);
        return slot == no_slot ? nullptr : &entries_[slot].value;
    }
    const T* find(Id id) const { return const_cast<SlotPool*>(this)->find(id); }
    // The value of an id the caller knows to be live, without checking it: for hot loops over
    // what the caller itself keeps in the pool.
    T& get_unchecked(Id id) { return entries_[id.index - 1].value; }

    // fn applied to the value an id names (a member pointer will do), else the fallback: what
    // every getter of a stale id returns.
    template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    R read(Id id, std::type_identity_t<R> fallback, F fn) const {
        const T* value = find(id);
        return value ? R(std::invoke(fn, *value)) : fallback;
    }

    // Slot level, for code that stores slots where an id does not fit (Bullet's user indices).
    // The slot an id names while its value lives, else no_slot.
    std::uint32_t slot_of(Id id) const {
        if (id.index == 0 || id.index > entries_.size()) return no_slot;
        const Entry& e = entries_[id.index - 1];
        return e.live && e.generation == id.generation ? id.index - 1 : no_slot;
    }
    // The id of what lives in a slot now.
    Id id_at(std::uint32_t slot) const { return {slot + 1, entries_[slot].generation}; }
    T& operator[](std::uint32_t slot) { return entries_[slot].value; }
    const T& operator[](std::uint32_t slot) const { return entries_[slot].value; }

    // fn(id, value) for each live value, in slot order; fn must not add (an add may move values).
    template <class F>
    void for_each(F&& fn) {
        for (std::uint32_t slot = 0; slot < entries_.size(); ++slot)
            if (entries_[slot].live) fn(id_at(slot), entries_[slot].value);
    }
    template <class F>
    void for_each(F&& fn) const {
        for (std::uint32_t slot = 0; slot < entries_.size(); ++slot)
            if (entries_[slot].live) fn(id_at(slot), entries_[slot].value);
    }

    std::size_t size() const { return live_; }  // live values

private:
    struct Entry {
        T value{};
        std::uint32_t generation = 1;  // never 0, so no id with generation 0 is ever valid
        bool live = false;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace engine
