#pragma once
// Records addressed by {slot + 1, generation} handles. A freed slot keeps its generation moving,
// so every handle to what lived there before reads as stale.
#include <cstdint>
#include <vector>

namespace brawl::physics {

constexpr uint32_t no_slot = ~0u;

template <class T>
class Slots {
public:
    uint32_t add() {
        uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<uint32_t>(entries_.size());
            entries_.emplace_back();
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        entries_[slot].alive = true;
        return slot;
    }

    void remove(uint32_t slot) {
        Entry& e = entries_[slot];
        e.value = T{};
        e.alive = false;
        ++e.generation;
        free_.push_back(slot);
    }

    // The live slot a handle names, or no_slot.
    uint32_t find(uint32_t index1, uint32_t generation) const {
        if (index1 == 0 || index1 > entries_.size()) return no_slot;
        const Entry& e = entries_[index1 - 1];
        return e.alive && e.generation == generation ? index1 - 1 : no_slot;
    }

    uint32_t generation(uint32_t slot) const { return entries_[slot].generation; }
    T& operator[](uint32_t slot) { return entries_[slot].value; }
    const T& operator[](uint32_t slot) const { return entries_[slot].value; }

    template <class F>
    void for_each(F&& f) {
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].alive) f(i, entries_[i].value);
    }

private:
    struct Entry {
        T value{};
        uint32_t generation = 1;  // never 0, so {index1, 0} is never valid
        bool alive = false;
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
};

}  // namespace brawl::physics
