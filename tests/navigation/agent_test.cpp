// Navigation agents on scene objects: the mesh comes from static colliders when the scene loads.
#include <gtest/gtest.h>

#include "engine/navigation.h"
#include "testkit/testkit.h"

namespace {

TEST(Agents, AnAgentWalksAroundAWallToItsDestinationAndStops) {
    testkit::Game g({{"scenes/Main.json", testkit::walled_yard}});
    ASSERT_TRUE(engine::navigation::has_mesh());
    auto* agent = g.find("Walker")->get_component<engine::NavMeshAgent>();
    ASSERT_TRUE(agent->set_destination({5, 0, 0}));
    bool went_around = false;
    for (int i = 0; i < 60 * 15; ++i) {
        g.frames(1);
        const glm::vec3 p = g.find("Walker")->transform().position();
        EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "walked through the wall at frame " << i;
        went_around = went_around || std::abs(p.z) > 5.5f;
    }
    EXPECT_TRUE(went_around);
    EXPECT_LT(glm::distance(g.find("Walker")->transform().position(), glm::vec3(5, 0, 0)), 0.5f + 0.2f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
}

TEST(Agents, ADisabledAgentDoesNotMove) {
    testkit::Game g({{"scenes/Main.json", testkit::walled_yard}});
    auto* agent = g.find("Walker")->get_component<engine::NavMeshAgent>();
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

namespace {
const char* three_walkers = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [20, 1, 20]}]},
  {"name": "A", "position": [-5, 0, -4], "components": [{"type": "NavMeshAgent", "speed": 4}]},
  {"name": "B", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 4}]},
  {"name": "C", "position": [-5, 0, 4], "components": [{"type": "NavMeshAgent", "speed": 4}]}
]})";

int warnings_with(testkit::Game& g, const std::string& words) {
    int n = 0;
    for (const std::string& line : g.rt().log_lines())
        n += line.rfind("warning: ", 0) == 0 && line.find(words) != std::string::npos;
    return n;
}
}  // namespace

// The crowd holds as many agents as the CrowdCap setting says; one past it stands still, and the
// game is told once. A cap that is no number keeps the usual crowd and says so.
TEST(Agents, TheCrowdHoldsTheCrowdCapAndSaysWhenItIsFull) {
    struct Case {
        const char* cap;
        bool c_walks;
        const char* warning;
    };
    for (const Case& k : {Case{"2", false, "the crowd is full (2 agents, the CrowdCap setting)"},
                          Case{"lots", true, "setting CrowdCap 'lots' is not a number"}, Case{"3", true, ""}}) {
        testkit::Game g({{"scenes/Main.json", three_walkers}}, std::string(R"({"settings": {"CrowdCap": ")") + k.cap + "\"}}");
        for (const char* name : {"A", "B", "C"}) g.find(name)->get_component<engine::NavMeshAgent>()->set_destination({5, 0, 0});
        g.seconds(1);
        EXPECT_GT(g.find("A")->transform().position().x, -3.0f) << k.cap;
        EXPECT_GT(g.find("B")->transform().position().x, -3.0f) << k.cap;
        EXPECT_EQ(g.find("C")->transform().position().x > -3.0f, k.c_walks) << k.cap;
        if (*k.warning) {
            EXPECT_EQ(warnings_with(g, k.warning), 1) << k.cap;
        }
        EXPECT_EQ(warnings_with(g, "CrowdCap"), *k.warning ? 1 : 0) << k.cap;
    }
}

namespace {
// A yard with the hero in its middle, a walker near him and one far off, and `standing` more
// agents standing in ranks at its far end.
std::string crowd_yard(int standing) {
    std::string s = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [100, 1, 100]}]},
  {"name": "Hero", "tag": "Player"},
  {"name": "Near", "position": [-5, 0, 3], "components": [{"type": "NavMeshAgent"}]},
  {"name": "Far", "position": [-40, 0, -40], "components": [{"type": "NavMeshAgent"}]})";
    for (int i = 0; i < standing; ++i)
        s += R"(, {"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string(20 + 1.5 * (i % 15)) + ", 0, " +
             std::to_string(-30 + 1.5 * (i / 15)) + R"(], "components": [{"type": "NavMeshAgent"}]})";
    return s + "]}";
}
}  // namespace

// Past 300 agents, one far from what CrowdFocus names moves its object only in its turn, every
// fourth frame, by the turn's time; one near the hero, and every agent of a crowd of 300, moves
// every frame.
TEST(Agents, InACrowdPast300AFarAgentsObjectMovesEveryFourthFrame) {
    for (int standing : {298, 299}) {
        testkit::Game g({{"scenes/Main.json", crowd_yard(standing)}},
                        R"({"settings": {"CrowdCap": "400", "CrowdFocus": "Player"}})");
        const bool large = standing + 2 > 300;
        for (const char* name : {"Near", "Far"}) {
            const glm::vec3 from = g.find(name)->transform().position();
            g.find(name)->get_component<engine::NavMeshAgent>()->set_destination(from + glm::vec3(8, 0, 0));
        }
        g.frames(60);  // up to speed
        int far_moves = 0, near_moves = 0;
        for (int i = 0; i < 24; ++i) {
            const glm::vec3 near = g.find("Near")->transform().position(), far = g.find("Far")->transform().position();
            g.frames(1);
            near_moves += g.find("Near")->transform().position() != near;
            const float step = glm::distance(g.find("Far")->transform().position(), far);
            if (step == 0.0f) continue;
            ++far_moves;
            // Walking at 3.5 units a second, a turn every fourth frame moves it four frames' worth.
            if (large) {
                EXPECT_NEAR(step, 4 * 3.5f / 60, 0.01f) << "frame " << i;
            }
        }
        EXPECT_EQ(near_moves, 24) << standing + 2 << " agents";
        EXPECT_EQ(far_moves, large ? 6 : 24) << standing + 2 << " agents";
    }
}
