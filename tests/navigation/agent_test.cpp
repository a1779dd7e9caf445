// Navigation agents on scene objects: the mesh comes from static colliders when the scene loads.
#include <gtest/gtest.h>

#include "engine/navigation.h"
#include "testkit/testkit.h"

namespace {

// The floor's top lies at y = 0. The wall covers x from -0.5 to 0.5 and z from -6 to 6 on a floor
// that reaches z = 10 both ways, which leaves a gap of 4 units at either end. The straight way
// from x = -5 to x = 5 is blocked.
const char* yard = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [20, 1, 20]}]},
  {"name": "Wall", "static": true, "position": [0, 1, 0], "components": [{"type": "Collider", "size": [1, 2, 12]}]},
  {"name": "Walker", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 4, "stopping_distance": 0.5}]}
]})";

TEST(Agents, AnAgentWalksAroundAWallToItsDestinationAndStops) {
    testkit::Game g({{"scenes/Main.json", yard}});
    ASSERT_TRUE(engine::navigation::has_mesh());
    auto* agent = g.find("Walker")->get_component<engine::NavMeshAgent>();
    ASSERT_TRUE(agent->set_destination({5, 0, 0}));
    bool went_around = false;
    // 15 s at 60 frames a second, checked after each frame so that a short cut through the wall
    // cannot slip by between two looks.
    for (int i = 0; i < 60 * 15; ++i) {
        g.frames(1);
        const glm::vec3 p = g.find("Walker")->transform().position();
        EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "walked through the wall at frame " << i;
        went_around = went_around || std::abs(p.z) > 5.5f;
    }
    EXPECT_TRUE(went_around);
    // The stopping distance of 0.5 plus 0.2 of slack.
    EXPECT_LT(glm::distance(g.find("Walker")->transform().position(), glm::vec3(5, 0, 0)), 0.5f + 0.2f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST(Agents, ADisabledAgentDoesNotMove) {
    testkit::Game g({{"scenes/Main.json", yard}});
    auto* agent = g.find("Walker")->get_component<engine::NavMeshAgent>();
    // The goal is set before the agent is disabled, so there is a path it could follow; at speed 4
    // it would be far from its start after 2 s.
    agent->set_destination({-5, 0, 8});
    agent->set_enabled(false);
    g.seconds(2);
    EXPECT_NEAR(glm::distance(g.find("Walker")->transform().position(), glm::vec3(-5, 0, 0)), 0.0f, 0.05f);
}

TEST(Agents, AScenesWithoutWalkableGeometryHasNoMeshAndAgentsStayPut) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})"}});
    EXPECT_FALSE(engine::navigation::has_mesh());
    g.find("Walker")->get_component<engine::NavMeshAgent>()->set_destination({3, 0, 3});
    // With no mesh the request must do no harm, and the position has to stay exactly at the
    // origin.
    g.seconds(1);
    EXPECT_EQ(g.find("Walker")->transform().position(), glm::vec3(0.0f));
}

}  // namespace
