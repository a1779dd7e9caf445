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
constexpr float kFine = 5.0f;     // fine_radius
constexpr float kRadius = 10.0f;  // near_radius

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
    s.fine_radius = kFine;
    s.near_radius = kRadius;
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
            EXPECT_EQ(y.world->detail(a), Detail::full);
            EXPECT_EQ(y.world->last_step(a), kStep);
        }
    }
}

TEST(LargeCrowd, PastTheCountFarAgentsMoveInTurnsByTheTimeTheirTurnWaited) {
    Yard y(11, 2, 10);
    ASSERT_EQ(y.agents(), 12);
    run_for(*y.world, 2 * kTurns * kStep);  // every turn has come once, so every agent has chosen
    for (AgentHandle a : y.near_ones) EXPECT_EQ(y.world->detail(a), Detail::full);
    for (AgentHandle a : y.far_ones) EXPECT_EQ(y.world->detail(a), Detail::far);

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

TEST(LargeCrowd, WhenTheCrowdShrinksToTheCountEveryAgentReturnsToFullDetailInItsTurn) {
    Yard y(11, 2, 10);
    const AgentHandle light = y.world->add_agent(4, {0, 0, 9});  // past fine_radius and its margin
    ASSERT_EQ(y.agents() + 1, 13);
    run_for(*y.world, 2 * kTurns * kStep);
    ASSERT_EQ(y.world->detail(light), Detail::light);
    ASSERT_EQ(y.world->detail(y.far_ones.front()), Detail::far);
    // Without the far ones no agent is left waiting for its turn, but the light one still changes.
    for (AgentHandle a : y.far_ones) y.world->remove_agent(a);
    run_for(*y.world, kTurns * kStep);
    EXPECT_EQ(y.world->detail(light), Detail::full);
    y.world->update(kStep);
    EXPECT_EQ(y.world->last_step(light), kStep);
}

TEST(LargeCrowd, FarAgentsStillWalkAtTheirSpeedAndArrive) {
    Yard y(11, 2, 10);
    std::vector<glm::vec3> starts;
    for (AgentHandle a : y.far_ones) starts.push_back(y.world->position(a));
    run_for(*y.world, 1.0f);
    for (std::size_t k = 0; k < y.far_ones.size(); ++k) {
        ASSERT_EQ(y.world->detail(y.far_ones[k]), Detail::far);
        // Speed 3.5 after accelerating at 8 for under half a second: a little under 3 m.
        EXPECT_GT(glm::distance(y.world->position(y.far_ones[k]), starts[k]), 2.0f);
    }
    run_for(*y.world, 5.0f);
    for (std::size_t k = 0; k < y.far_ones.size(); ++k) {
        EXPECT_TRUE(at_rest(*y.world, y.far_ones[k])) << "far agent " << k;
        EXPECT_LT(glm::distance(y.world->position(y.far_ones[k]), starts[k] + glm::vec3(10, 0, 0)), 0.3f);
    }
}

TEST(LargeCrowd, AnAgentWalkingPastTheFocusTakesEachDetailInTurnWithAMarginOnTheWayOut) {
    Yard y(11, 2, 10);
    run_for(*y.world, 2 * kTurns * kStep);
    const AgentHandle walker = y.far_ones.front();  // sent off from (-10, 0, -20) straight over the focus
    ASSERT_EQ(y.world->detail(walker), Detail::far);
    y.world->set_destination(walker, {10, 0, 20});
    ASSERT_TRUE(run_until(*y.world, 0.5f, [&] { return y.world->has_path(walker); }));

    struct Change {
        Detail detail;
        float distance;
    };
    std::vector<Change> changes;
    ASSERT_TRUE(run_until(*y.world, 20.0f, [&] {
        const Detail d = y.world->detail(walker);
        if (changes.empty() || changes.back().detail != d)
            changes.push_back({d, glm::length(y.world->position(walker))});
        return at_rest(*y.world, walker);
    }));
    // A turn comes every four updates, a few centimetres of walking.
    constexpr float kSlack = 0.3f, kMargin = 3.0f;
    ASSERT_EQ(changes.size(), 5u);
    const Change want[] = {{Detail::far, 0}, {Detail::light, kRadius}, {Detail::full, kFine},
                           {Detail::light, kFine + kMargin}, {Detail::far, kRadius + kMargin}};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].detail, want[i].detail) << "change " << i;
        if (i > 0) {
            EXPECT_NEAR(changes[i].distance, want[i].distance, kSlack) << "change " << i;
        }
    }
}

TEST(LargeCrowd, OnlyAFarAgentIgnoresATargetThatHardlyMoved) {
    for (int cheap_after : {12, 11}) {
        Yard y(cheap_after, 2, 10);
        run_for(*y.world, 2 * kTurns * kStep);
        const AgentHandle walker = y.far_ones.front();
        const bool far = cheap_after < y.agents();
        ASSERT_EQ(y.world->detail(walker), far ? Detail::far : Detail::full);
        const glm::vec3 goal = y.world->destination(walker);
        y.world->set_destination(walker, goal + glm::vec3(0, 0, 0.3f));
        EXPECT_NEAR(y.world->destination(walker).z, far ? goal.z : goal.z + 0.3f, 1e-4f) << "crowd larger than " << cheap_after;
        y.world->set_destination(walker, goal + glm::vec3(0, 0, 1.0f));
        EXPECT_NEAR(y.world->destination(walker).z, goal.z + 1.0f, 1e-4f) << "crowd larger than " << cheap_after;
    }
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
        for (AgentHandle a : files) EXPECT_NE(y.world->detail(a), Detail::far);
        // Two radii of 0.5 apart when touching; the crowd's collisions allow a little overlap.
        EXPECT_GT(closest, 0.75f) << "crowd larger than " << cheap_after;
        for (AgentHandle a : files) EXPECT_LT(glm::distance(y.world->position(a), y.world->destination(a)), 1.5f);
    }
}

}  // namespace
}  // namespace navtest
