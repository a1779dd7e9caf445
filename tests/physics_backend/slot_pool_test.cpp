// The slot pool behind every handle: object handles, bodies, colliders and agents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/slot_pool.h"

namespace {

using engine::SlotPool;
using Id = engine::SlotId<struct TestKind>;

// Looking up the null id gives a null pointer, removing it reports false, and neither disturbs the
// value that is really there.
TEST(SlotPool, TheNullIdNamesNothing) {
    SlotPool<std::string, Id> pool;
    const Id first = pool.add("first");
    EXPECT_FALSE(Id{});
    EXPECT_TRUE(first);
    EXPECT_NE(first, Id{});
    EXPECT_EQ(pool.find(Id{}), nullptr);
    EXPECT_FALSE(pool.contains(Id{}));
    EXPECT_FALSE(pool.remove(Id{}));
    // The second argument is the answer when the id names nothing; the function is applied only to
    // a live value.
    EXPECT_EQ(pool.read(Id{}, std::string("none"), [](const std::string& s) { return s; }), "none");
    EXPECT_EQ(pool.size(), 1u);
}

// The reused slot keeps its index and moves its generation on by one. The old id still points at
// the right slot, but its generation no longer matches, so it cannot reach the new value.
TEST(SlotPool, ARemovedIdStaysStaleWhenItsSlotIsReused) {
    SlotPool<std::string, Id> pool;
    const Id old = pool.add("old");
    ASSERT_TRUE(pool.remove(old));
    EXPECT_EQ(pool.find(old), nullptr);
    EXPECT_FALSE(pool.remove(old));

    const Id reused = pool.add("new");
    EXPECT_EQ(reused.index, old.index);
    EXPECT_EQ(reused.generation, old.generation + 1);
    EXPECT_EQ(pool.find(old), nullptr);
    // A second removal through the stale id must not take out the value that now lives in the
    // slot.
    EXPECT_FALSE(pool.remove(old));
    ASSERT_NE(pool.find(reused), nullptr);
    EXPECT_EQ(*pool.find(reused), "new");
    auto length = [](const std::string& s) { return s.size(); };
    EXPECT_EQ(pool.read(old, 0u, length), 0u);
    EXPECT_EQ(pool.read(reused, 0u, length), 3u);
}

TEST(SlotPool, IdsNobodyWasGivenNameNothing) {
    SlotPool<int, Id> pool;
    const Id live = pool.add(1);
    // In turn: a generation of zero, one the slot has not reached yet, the slot just past the
    // last, and the largest index, which must fail the range check without wrapping round.
    const Id made_up[] = {{live.index, 0}, {live.index, live.generation + 1}, {live.index + 1, live.generation}, {~0u, 1}};
    for (const Id& id : made_up) {
        EXPECT_EQ(pool.find(id), nullptr) << id.index << "/" << id.generation;
        EXPECT_FALSE(pool.remove(id)) << id.index << "/" << id.generation;
    }
    EXPECT_EQ(*pool.find(live), 1);
}

// Traces depend on which slot each new record gets.
TEST(SlotPool, FreedSlotsAreReusedLastFreedFirst) {
    SlotPool<int, Id> pool;
    const Id a = pool.add(1), b = pool.add(2), c = pool.add(3);
    // Indices start at 1, which keeps 0 for the null id.
    EXPECT_EQ((std::vector{a.index, b.index, c.index}), (std::vector{1u, 2u, 3u}));
    pool.remove(a);
    pool.remove(c);
    // c was freed last and is handed out first, then a. With no free slot left, the third addition
    // opens slot 4.
    EXPECT_EQ(pool.add(4).index, c.index);
    EXPECT_EQ(pool.add(5).index, a.index);
    EXPECT_EQ(pool.add(6).index, 4u);
}

TEST(SlotPool, EachRemovalMovesItsSlotsGenerationOn) {
    SlotPool<int, Id> pool;
    const Id other = pool.add(0);
    Id id = pool.add(1);
    EXPECT_EQ(id.generation, 1u);
    for (uint32_t round = 2; round <= 5; ++round) {
        pool.remove(id);
        id = pool.add(static_cast<int>(round));
        EXPECT_EQ(id.generation, round);
    }
    // Positions count from zero while indices count from one, so the second value, with index 2,
    // is at position 1.
    EXPECT_EQ(pool.id_at(0), other);
    EXPECT_EQ(pool.slot_of(id), 1u);
}

TEST(SlotPool, RemovingReleasesWhatTheValueOwned) {
    SlotPool<std::shared_ptr<int>, Id> pool;
    auto owned = std::make_shared<int>(7);
    const Id id = pool.add(owned);
    EXPECT_EQ(owned.use_count(), 2);
    pool.remove(id);
    // The count must fall at the removal itself, without waiting for another value to overwrite
    // the slot.
    EXPECT_EQ(owned.use_count(), 1);
}

TEST(SlotPool, ForEachVisitsLiveValuesInSlotOrder) {
    SlotPool<int, Id> pool;
    const Id a = pool.add(10), b = pool.add(20), c = pool.add(30);
    pool.remove(b);
    const Id d = pool.add(40);  // b's slot
    pool.remove(a);
    std::vector<std::pair<Id, int>> seen;
    pool.for_each([&](Id id, int& v) { seen.emplace_back(id, v); });
    // 40 was added after 30 but took the second slot, so it is visited first.
    EXPECT_EQ(seen, (std::vector<std::pair<Id, int>>{{d, 40}, {c, 30}}));
    EXPECT_EQ(pool.size(), 2u);
}

// An id of the engine's own shape ({index, generation}, no methods) works as well.
struct PlainId {
    uint32_t index = 0;
    uint32_t generation = 0;
};

TEST(SlotPool, TakesAnyIdOfTheSameShape) {
    SlotPool<int, PlainId> pool;
    const PlainId id = pool.add(3);
    EXPECT_EQ(id.index, 1u);
    EXPECT_EQ(id.generation, 1u);
    EXPECT_EQ(pool.read(id, -1, [](int v) { return v * 2; }), 6);
    // A default PlainId is the null id here too, so the fallback comes back and the function is
    // not called.
    EXPECT_EQ(pool.read(PlainId{}, -1, [](int v) { return v * 2; }), -1);
}

}  // namespace
