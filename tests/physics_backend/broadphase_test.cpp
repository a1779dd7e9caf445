// The broadphase that skips unchanged boxes leaves Bullet's state exactly as Bullet's own would.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/physics/backend/broadphase.h"

namespace engine::backend::physics::test {
namespace {

// Everything about a broadphase that later steps depend on, in the order it holds it.
struct Snapshot {
    std::vector<int> pairs;                // proxy ids, pair by pair, in the cache's order
    std::vector<std::vector<int>> stages;  // proxy ids of each stage list, head first
    std::vector<float> volumes;            // every proxy's leaf volume, by id
    std::vector<int> proxy_stages;
    unsigned updates_call = 0, updates_done = 0;
    int fixed = 0, dynamic = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(btDbvtBroadphase& b, const std::vector<btBroadphaseProxy*>& proxies) {
    Snapshot s;
    const btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        s.pairs.push_back(pairs[i].m_pProxy0->m_uniqueId);
        s.pairs.push_back(pairs[i].m_pProxy1->m_uniqueId);
    }
    for (btDbvtProxy* root : b.m_stageRoots) {
        s.stages.emplace_back();
        for (btDbvtProxy* p = root; p; p = p->links[1]) s.stages.back().push_back(p->m_uniqueId);
    }
    for (btBroadphaseProxy* p : proxies) {
        if (!p) continue;
        auto* d = static_cast<btDbvtProxy*>(p);
        for (int k = 0; k < 3; ++k) {
            s.volumes.push_back(d->leaf->volume.Mins()[k]);
            s.volumes.push_back(d->leaf->volume.Maxs()[k]);
        }
        s.proxy_stages.push_back(d->stage);
    }
    s.updates_call = b.m_updates_call;
    s.updates_done = b.m_updates_done;
    s.fixed = b.m_sets[1].m_leaves;
    s.dynamic = b.m_sets[0].m_leaves;
    return s;
}

struct Box {
    btVector3 min, max;
};

TEST(Broadphase, AStepOfMovedStillAndSleepingBoxesEndsAsBulletsOwnWould) {
    btDbvtBroadphase bullet;
    Broadphase ours;
    btDbvtBroadphase* both[] = {&bullet, &ours};
    std::vector<btBroadphaseProxy*> proxies[2];
    std::vector<Box> boxes;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-20.0f, 20.0f), size(0.2f, 3.0f), nudge(-0.3f, 0.3f);
    std::uniform_int_distribution<int> roll(0, 9);
    int most_fixed = 0;

    auto random_box = [&] {
        const btVector3 c(at(rng), at(rng) * 0.2f, at(rng));
        const btVector3 h(size(rng), size(rng), size(rng));
        return Box{c - h, c + h};
    };
    for (int i = 0; i < 60; ++i) {
        boxes.push_back(random_box());
        for (int k = 0; k < 2; ++k)
            proxies[k].push_back(both[k]->createProxy(boxes[i].min, boxes[i].max, 0, nullptr, 1, -1, nullptr));
    }
    for (int step = 0; step < 300; ++step) {
        // Some boxes move a little, some jump, most stay; a few sleep through whole steps, so
        // their proxies reach the fixed tree and are woken from there.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!proxies[0][i]) continue;
            const int r = roll(rng);
            if (i % 7 == 0 && step % 50 < 30) continue;  // asleep
            if (r == 0) boxes[i] = random_box();
            else if (r < 3) {
                const btVector3 d(nudge(rng), nudge(rng), nudge(rng));
                boxes[i] = {boxes[i].min + d, boxes[i].max + d};
            }
            for (int k = 0; k < 2; ++k) both[k]->setAabb(proxies[k][i], boxes[i].min, boxes[i].max, nullptr);
            // Queries after a step file the same boxes again.
            if (r == 9)
                for (int k = 0; k < 2; ++k) both[k]->setAabb(proxies[k][i], boxes[i].min, boxes[i].max, nullptr);
        }
        if (step % 37 == 5) {
            const size_t gone = static_cast<size_t>(step) % boxes.size();
            for (int k = 0; k < 2; ++k)
                if (proxies[k][gone]) {
                    both[k]->destroyProxy(proxies[k][gone], nullptr);
                    proxies[k][gone] = nullptr;
                }
        }
        for (int k = 0; k < 2; ++k) both[k]->calculateOverlappingPairs(nullptr);
        ASSERT_EQ(snapshot(bullet, proxies[0]), snapshot(ours, proxies[1])) << "after step " << step;
        most_fixed = std::max(most_fixed, bullet.m_sets[1].m_leaves);
    }
    EXPECT_GT(bullet.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    EXPECT_GT(most_fixed, 0);  // the sleepers did reach the fixed tree
    for (int k = 0; k < 2; ++k)
        for (btBroadphaseProxy* p : proxies[k])
            if (p) both[k]->destroyProxy(p, nullptr);  // a broadphase does not free its proxies
}

}  // namespace
}  // namespace engine::backend::physics::test
