// A crowd past cheap_avoidance_after: agents far from every focus point move in turns without
// avoidance sampling, near ones as in any crowd; at that count or below, every agent is near.
#include "scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace navtest {
namespace {

constexpr int kTurns = 4;
constexpr float kRadius = 10.0f;  // full_avoidance_radius

// A 60 x 60 floor, top at y = 0, centred on the origin.
Soup yard() {
    Soup s;
    s.add_box({-30, -0.5f, -30}, {30, 0, 30});
    return s;
}

WorldSettings settings(int cheap_after) {
    WorldSettings s;
    s.max_agents = 64;
    s.cheap_avoidance_after = cheap_after;
    s.full_avoidance_radius = kRadius;
    s.far_turns = kTurns;
    return s;
}

struct Yard {
    std::unique_ptr<NavWorld> world;
    std::vector<AgentHandle> near_ones, far_ones;

    // `near_count` agents by the focus at the origin and `far_count` walkers 20 m off, each sent
    // 10 m along x.
    Yard(int cheap_after, int near_count, int far_count) {
        const Soup soup = yard();
        world = std::make_unique<NavWorld>(build_nav_mesh(soup.view()), settings(cheap_after));
        EXPECT_TRUE(world->has_mesh()) << world->mesh().message();
        world->set_focus({glm::vec3(0)});
        for (int i = 0; i < near_count; ++i) near_ones.push_back(world->add_agent(1, {-3.0f + 2.0f * i, 0, 2}));
        for (int i = 0; i < far_count; ++i) {
            const glm::vec3 start{-10.0f + 2.0f * (i % 10), 0, -20.0f - 2.0f * (i / 10)};
            far_ones.push_back(world->add_agent(2, start));
            world->set_destination(far_ones.back(), start + glm::vec3(10, 0, 0));
        }
        for (AgentHandle a : near_ones) EXPECT_TRUE(world->on_mesh(a));
        for (AgentHandle a : far_ones) EXPECT_TRUE(world->on_mesh(a));
    }
    int agents() const { return static_cast<int>(near_ones.size() + far_ones.size()); }
};

TEST(LargeCrowd, AtTheCountOrBelowEveryAgentMovesEveryUpdate) {
    Yard y(12, 2, 10);
    ASSERT_EQ(y.agents(), 12);
    for (int i = 0; i < 3 * kTurns; ++i) {
        y.world->update(kStep);
        for (AgentHandle a : y.far_ones) {
            EXPECT_FALSE(y.world->far(a));
            EXPECT_EQ(y.world->last_step(a), kStep);
        }
    }
}

TEST(LargeCrowd, PastTheCountFarAgentsMoveInTurnsByTheTimeTheirTurnWaited) {
    Yard y(11, 2, 10);
    ASSERT_EQ(y.agents(), 12);
    run_for(*y.world, 2 * kTurns * kStep);  // every turn has come once, so every agent has chosen
    for (AgentHandle a : y.near_ones) EXPECT_FALSE(y.world->far(a));
    for (AgentHandle a : y.far_ones) EXPECT_TRUE(y.world->far(a));

    std::vector<int> moves(y.far_ones.size(), 0);
    for (int i = 0; i < 4 * kTurns; ++i) {
        std::vector<glm::vec3> before;
        for (AgentHandle a : y.far_ones) before.push_back(y.world->position(a));
        y.world->update(kStep);
        for (AgentHandle a : y.near_ones) EXPECT_EQ(y.world->last_step(a), kStep);
        for (std::size_t k = 0; k < y.far_ones.size(); ++k) {
            const float step = y.world->last_step(y.far_ones[k]);
            const bool moved = y.world->position(y.far_ones[k]) != before[k];
            if (step == 0.0f) {
                EXPECT_FALSE(moved) << "far agent " << k << " moved out of its turn";
            } else {
                EXPECT_NEAR(step, kTurns * kStep, 1e-6f);
                EXPECT_TRUE(moved);
                ++moves[k];
            }
        }
    }
    for (int m : moves) EXPECT_EQ(m, 4);
}

TEST(LargeCrowd, FarAgentsStillWalkAtTheirSpeedAndArrive) {
    Yard y(11, 2, 10);
    std::vector<glm::vec3> starts;
    for (AgentHandle a : y.far_ones) starts.push_back(y.world->position(a));
    run_for(*y.world, 1.0f);
    for (std::size_t k = 0; k < y.far_ones.size(); ++k) {
        ASSERT_TRUE(y.world->far(y.far_ones[k]));
        // Speed 3.5 after accelerating at 8 for under half a second: a little under 3 m.
        EXPECT_GT(glm::distance(y.world->position(y.far_ones[k]), starts[k]), 2.0f);
    }
    run_for(*y.world, 5.0f);
    for (std::size_t k = 0; k < y.far_ones.size(); ++k) {
        EXPECT_TRUE(at_rest(*y.world, y.far_ones[k])) << "far agent " << k;
        EXPECT_LT(glm::distance(y.world->position(y.far_ones[k]), starts[k] + glm::vec3(10, 0, 0)), 0.3f);
    }
}

TEST(LargeCrowd, AFarAgentSentOnFindsItsPathAndAnAgentComingCloseTurnsNear) {
    Yard y(11, 2, 10);
    run_for(*y.world, 2 * kTurns * kStep);
    const AgentHandle walker = y.far_ones.front();
    ASSERT_TRUE(y.world->far(walker));
    // Through the focus and out the other side.
    y.world->set_destination(walker, {0, 0, 25});
    ASSERT_TRUE(run_until(*y.world, 0.5f, [&] { return y.world->has_path(walker); }));
    ASSERT_TRUE(run_until(*y.world, 10.0f, [&] { return !y.world->far(walker); }));
    EXPECT_LT(glm::length(y.world->position(walker)), kRadius + 0.5f);
    ASSERT_TRUE(run_until(*y.world, 10.0f, [&] { return y.world->far(walker); }));
    // It turns far again only past a margin, so one at the edge does not flip every turn.
    EXPECT_GT(glm::length(y.world->position(walker)), kRadius + 1.0f);
    EXPECT_TRUE(run_until(*y.world, 10.0f, [&] { return at_rest(*y.world, walker); }));
}

// Two files of agents walk through each other's ranks right by the focus, in a crowd past the
// count: near the focus they keep apart as in a small crowd.
TEST(LargeCrowd, AgentsNearTheFocusDoNotWalkThroughEachOther) {
    for (int cheap_after : {64, 10}) {
        Yard y(cheap_after, 0, 8);  // the far ones keep the crowd large
        std::vector<AgentHandle> files;
        for (int i = 0; i < 6; ++i) {
            files.push_back(y.world->add_agent(3, {-8.0f, 0, -2.5f + i}));
            y.world->set_destination(files.back(), {8.0f, 0, -2.5f + i});
            files.push_back(y.world->add_agent(3, {8.0f, 0, -2.0f + i}));
            y.world->set_destination(files.back(), {-8.0f, 0, -2.0f + i});
        }
        float closest = 1e9f;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            y.world->update(kStep);
            for (std::size_t i = 0; i < files.size(); i += 2)
                for (std::size_t j = 1; j < files.size(); j += 2)
                    closest = std::min(closest, glm::distance(y.world->position(files[i]), y.world->position(files[j])));
        }
        for (AgentHandle a : files) EXPECT_FALSE(y.world->far(a));
        // Two radii of 0.5 apart when touching; the crowd's collisions allow a little overlap.
        EXPECT_GT(closest, 0.75f) << "crowd larger than " << cheap_after;
        for (AgentHandle a : files) EXPECT_LT(glm::distance(y.world->position(a), y.world->destination(a)), 1.5f);
    }
}

}  // namespace
}  // namespace navtest
