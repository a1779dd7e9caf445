// Agents walking over the floor split by a wall: paths round the wall, arrival within the
// stopping distance, destinations off the mesh, moving destinations, the same run twice.
#include "scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace navtest {
namespace {

// Walks agents through whole journeys and checks the route as well as its end. A test builds a
// world, adds an agent, gives it a destination and advances time; the path appears during a later
// update, not in set_destination itself. Many checks sit inside the condition passed to run_until,
// so they look at the agent on its way and not just where it stops. Where targets move, the
// destination is set before each update, as a game chasing something would do it. The last test
// compares two runs byte for byte.
std::unique_ptr<NavWorld> wall_world() {
    const Soup soup = floor_with_wall();
    auto world = std::make_unique<NavWorld>(build_nav_mesh(soup.view()));
    EXPECT_TRUE(world->has_mesh()) << world->mesh().message();
    return world;
}

// From a little right of the middle on one side of the wall to straight across on the other:
// the short way round is past the wall's +x end.
const glm::vec3 kStart{2, 0, -5};
const glm::vec3 kAcross{2, 0, 5};

// The parameter is the stopping distance, so the same journey is made once for each value listed
// below the test.
class WalkRoundTheWall : public testing::TestWithParam<float> {};

TEST_P(WalkRoundTheWall, ArrivesAndComesToRestWithinItsStoppingDistance) {
    const float stopping = GetParam();
    auto world = wall_world();
    AgentParams params;
    params.stopping_distance = stopping;
    const AgentHandle agent = world->add_agent(1, kStart, params);
    ASSERT_TRUE(world->set_destination(agent, kAcross));

    float furthest_x = 0;
    // The condition does double duty: it checks and records each position it sees, then says
    // whether the agent has come to rest. EXPECT is used inside because ASSERT cannot return from
    // a lambda that gives a bool.
    const bool arrived = run_until(*world, 20, [&] {
        const glm::vec3 p = world->position(agent);
        EXPECT_FALSE(touches_wall(p, 0.25f)) << p.x << "," << p.z;
        furthest_x = std::max(furthest_x, p.x);
        return at_rest(*world, agent);
    });
    ASSERT_TRUE(arrived);
    EXPECT_GT(furthest_x, kWallHalfLength);  // went round the end of the wall
    const glm::vec3 rest = world->position(agent);
    const float left = glm::distance(rest, world->destination(agent));
    // Arrival is never asked to be closer than 0.05, so a stopping distance of 0 allows 0.051 and
    // one of 2 allows 2.001. The check after it is the other side: the agent may overshoot the
    // stopping circle by one step's travel and 0.05, no more.
    EXPECT_LE(left, std::max(stopping, 0.05f) + 1e-3f);
    // It halts as soon as it is within reach, not short of it.
    EXPECT_GT(left, stopping - params.speed * kStep - 0.05f);
    EXPECT_LE(world->remaining_distance(agent), std::max(stopping, 0.05f) + 1e-3f);

    // Two further seconds show that the agent stays put once it has arrived, without creeping
    // towards the exact point.
    run_for(*world, 2);
    EXPECT_LT(glm::distance(world->position(agent), rest), 1e-4f);
    EXPECT_EQ(world->velocity(agent), glm::vec3(0));
}

// Zero tests the built-in 0.05 limit, 0.5 and 2 the agent's own setting.
INSTANTIATE_TEST_SUITE_P(StoppingDistances, WalkRoundTheWall, testing::Values(0.0f, 0.5f, 2.0f));

TEST(AgentWalk, VelocityHeadsForTheNextCornerNotThroughTheWall) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, kStart);
    world->set_destination(agent, kAcross);
    ASSERT_TRUE(run_until(*world, 1, [&] { return world->has_path(agent); }));

    // With the wall in the way, the steering target is the path's next corner, not the
    // destination.
    const glm::vec3 corner = world->steering_target(agent);
    EXPECT_GT(corner.x, kWallHalfLength);
    EXPECT_LT(corner.z, 0.0f);  // still on the start's side
    int walking_steps = 0;
    // The condition returns false throughout, so run_until serves as a loop over one second of
    // steps and its result is ignored.
    run_until(*world, 1, [&] {
        const glm::vec3 p = world->position(agent);
        const glm::vec3 v = world->velocity(agent);
        if (glm::length(v) < 0.5f) return false;  // setting off
        ++walking_steps;
        EXPECT_LT(angle_degrees(v, world->steering_target(agent) - p), 30.0f);
        // The straight line to the destination goes through the wall; an agent heading within 30
        // degrees of it would be ignoring its path.
        EXPECT_GT(angle_degrees(v, kAcross - p), 30.0f);
        return false;
    });
    // Proves that the angle checks above really ran, and did not pass because each step was
    // skipped as setting off.
    EXPECT_GT(walking_steps, 30);
}

TEST(AgentWalk, RemainingDistanceIsInfiniteUntilAPathIsFoundThenFollowsThePath) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, kStart);
    EXPECT_TRUE(std::isinf(world->remaining_distance(agent)));
    world->set_destination(agent, kAcross);
    // set_destination only asks for a path. Until an update has found it there is no length to
    // report, so the distance stays infinite and not zero.
    EXPECT_FALSE(world->has_path(agent));
    EXPECT_TRUE(std::isinf(world->remaining_distance(agent)));
    ASSERT_TRUE(run_until(*world, 1, [&] { return world->has_path(agent); }));

    // Round the wall's end, the radius off its corner, then across.
    const glm::vec3 corner{kWallHalfLength + 0.5f, 0, -kWallHalfThickness};
    // The expected length is two straight legs, position to corner and corner to destination. The
    // real path rounds the wall's end slightly differently, hence the tolerance of 0.5.
    const float round = glm::distance(world->position(agent), corner) + glm::distance(corner, kAcross);
    EXPECT_NEAR(world->remaining_distance(agent), round, 0.5f);

    float before = world->remaining_distance(agent);
    run_for(*world, 1);
    // A second of walking must shorten the path by more than 2 units, so the value follows the
    // agent and is not fixed when the path is found.
    EXPECT_LT(world->remaining_distance(agent), before - 2.0f);
}

struct OffMesh {
    const char* name;
    glm::vec3 target;
    glm::vec3 expected;
    // Allowed error for each axis on its own. Inside the wall, z may be off by 1.1, as either side
    // is equally good, while x must stay within 0.05.
    glm::vec3 tolerance;
};

// The names become part of the test names, so they are made of letters and underscores alone. A
// target 30 units up still finds the floor below it.
const OffMesh kOffMesh[] = {
    {"beyond_the_floor_edge", {30, 0, 3}, {9.5f, 0, 3}, {0.3f, 0.1f, 0.05f}},
    {"high_above_the_floor", {-3, 30, -4}, {-3, 0, -4}, {0.01f, 0.1f, 0.01f}},
    // The mesh edge lies about the agent radius out from either face of the wall.
    {"inside_the_wall", {3, 1, 0.1f}, {3, 0, 0.0f}, {0.05f, 0.1f, 1.1f}},
};

class DestinationOffTheMesh : public testing::TestWithParam<OffMesh> {};

TEST_P(DestinationOffTheMesh, GoesToTheNearestPointOnIt) {
    const OffMesh& c = GetParam();
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {-5, 0, -5});
    ASSERT_TRUE(world->set_destination(agent, c.target));
    // The world reports the point it moved the target to, not the one that was asked for.
    const glm::vec3 d = world->destination(agent);
    EXPECT_NEAR(d.x, c.expected.x, c.tolerance.x);
    EXPECT_NEAR(d.y, c.expected.y, c.tolerance.y);
    EXPECT_NEAR(d.z, c.expected.z, c.tolerance.z);
    // Needed for the target inside the wall: its wide z tolerance would also accept a point still
    // within the wall.
    EXPECT_FALSE(touches_wall(d, 0.4f));
    ASSERT_TRUE(run_until(*world, 20, [&] { return at_rest(*world, agent); }));
    EXPECT_LT(glm::distance(world->position(agent), d), 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Targets, DestinationOffTheMesh, testing::ValuesIn(kOffMesh),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AgentWalk, DestinationTooFarFromTheMeshIsRefused) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {-5, 0, -5});
    ASSERT_TRUE(world->set_destination(agent, {-4, 0, -4}));
    EXPECT_FALSE(world->set_destination(agent, {500, 0, 0}));
    // The refused call must leave the earlier destination in force, not clear it or move it to the
    // mesh edge.
    EXPECT_TRUE(near(world->destination(agent), {-4, 0, -4}));
}

TEST(AgentWalk, ChasesADestinationMovedEveryFrameRoundTheWall) {
    auto world = wall_world();
    AgentParams params;
    params.stopping_distance = 1.0f;
    const AgentHandle agent = world->add_agent(1, {-2, 0, -5}, params);
    // The quarry walks along the far side of the wall, from its -x end to its +x end.
    glm::vec3 quarry{-8, 0, 4};
    bool found = false;
    for (int i = 0; i < 16 * 60; ++i) {
        quarry.x += 1.0f * kStep;
        // Set anew before each update, on purpose: a world that threw the path away with each
        // change would never get the agent under way.
        world->set_destination(agent, quarry);
        // Once found, the path is kept and its end moved along: no frame goes without one.
        if (found) {
            EXPECT_TRUE(world->has_path(agent)) << "step " << i;
        }
        world->update(kStep);
        // Stays true once set. From then on, the check above demands a path straight after every
        // set_destination, before the update could find a new one.
        found = found || world->has_path(agent);
        EXPECT_FALSE(touches_wall(world->position(agent), 0.25f));
    }
    ASSERT_TRUE(run_until(*world, 5, [&] { return world->velocity(agent) == glm::vec3(0); }));
    // The first limit is measured to the end of the path, the second to the quarry itself;
    // together they show that the path's end kept up with the target.
    EXPECT_LE(world->remaining_distance(agent), 1.0f + 1e-3f);
    EXPECT_LT(glm::distance(world->position(agent), quarry), 1.0f + 1e-3f);
}

TEST(AgentWalk, ChasesADestinationMovedEveryFrameAlongALongWindingPath) {
    const Soup soup = winding_walls();
    NavWorld world(build_nav_mesh(soup.view()));
    AgentParams params;
    params.stopping_distance = 1.0f;
    const AgentHandle agent = world.add_agent(1, {0, 0, -8}, params);
    glm::vec3 quarry{-3, 0, 8};
    for (int i = 0; i < 20 * 60; ++i) {
        // The quarry moves for the first 900 of 1200 steps and then stands still, leaving the last
        // 300 for the agent to close in.
        if (i < 15 * 60) quarry.x += 0.2f * kStep;
        world.set_destination(agent, quarry);
        world.update(kStep);
    }
    EXPECT_LE(world.remaining_distance(agent), 1.0f + 1e-3f);
    EXPECT_LT(glm::distance(world.position(agent), quarry), 1.0f + 1e-3f);
}

TEST(AgentWalk, DestinationJumpingAcrossTheWallIsFollowedRoundIt) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {2, 0, -3});
    // Brings the agent to rest close to the wall first, so that the next target is about 1.9 units
    // away in a straight line but far by path.
    world->set_destination(agent, {2, 0, -0.8f});
    ASSERT_TRUE(run_until(*world, 5, [&] { return at_rest(*world, agent); }));
    // A short hop for the target, but the far side of the wall for the agent.
    const glm::vec3 beyond{2, 0, 1.1f};
    ASSERT_TRUE(world->set_destination(agent, beyond));
    ASSERT_TRUE(run_until(*world, 0.25f, [&] { return glm::length(world->velocity(agent)) > 0.5f; }));
    // Moving just the old path's end would leave the agent steering at the wall; aiming past the
    // wall's end shows that a new way was searched.
    EXPECT_GT(world->steering_target(agent).x, kWallHalfLength);
    // The z > 0 part makes sure that the rest being waited for is on the far side, not the one
    // before the jump.
    ASSERT_TRUE(run_until(*world, 10, [&] { return world->position(agent).z > 0 && at_rest(*world, agent); }));
    EXPECT_LT(glm::distance(world->position(agent), world->destination(agent)), 0.06f);
}

TEST(AgentWalk, RemainingDistanceCountsEveryCornerOfALongPath) {
    const Soup soup = winding_walls();
    NavWorld world(build_nav_mesh(soup.view()));
    const glm::vec3 from{0, 0, -8}, to{0, 0, 8};
    const AgentHandle agent = world.add_agent(1, from);
    world.set_destination(agent, to);
    ASSERT_TRUE(run_until(world, 2, [&] { return world.has_path(agent); }));

    // Round each wall end a radius off its two corners.
    const float x = 6.5f, off = 0.75f;
    // Three walls at z = -5, 0 and 5 are passed at alternating ends, x = 6.5, -6.5 and 6.5, with
    // one corner before and one behind each.
    const glm::vec3 corners[] = {{x, 0, -5 - off}, {x, 0, -5 + off}, {-x, 0, -off}, {-x, 0, off},
                                 {x, 0, 5 - off},  {x, 0, 5 + off}};
    float expected = 0;
    glm::vec3 at = world.position(agent);
    for (const glm::vec3& c : corners) {
        expected += glm::distance(at, c);
        at = c;
    }
    // From the start point the legs add up to about 6.9 + 1.5 + 13.5 + 1.5 + 13.5 + 1.5 + 6.9 =
    // 45.2, against 16 in a straight line. Leaving out even the last leg would miss by far more
    // than the 0.6 allowed.
    expected += glm::distance(at, to);
    EXPECT_NEAR(world.remaining_distance(agent), expected, 0.6f);
}

TEST(AgentWalk, TheSameCallsGiveTheSameRun) {
    // Each call makes a new world and repeats the same calls in the same order, so nothing carries
    // over from the first run to the second.
    const auto run = [] {
        auto world = wall_world();
        std::vector<AgentHandle> agents;
        for (int i = 0; i < 8; ++i) {
            // Eight agents stand 45 degrees apart on a circle of radius 7 and each is sent to the
            // opposite side, so their ways cross and avoidance is part of what must repeat.
            const float a = glm::radians(45.0f * i);
            const glm::vec3 from{7 * std::cos(a), 0, 7 * std::sin(a)};
            agents.push_back(world->add_agent(i, from));
            world->set_destination(agents.back(), -from);
        }
        std::vector<glm::vec3> track;
        for (int step = 0; step < 600; ++step) {
            world->update(kStep);
            for (AgentHandle h : agents) track.push_back(world->position(h));
        }
        return track;
    };
    const auto first = run();
    const auto second = run();
    // Must come before the comparison, which reads the first track's size in bytes from both.
    ASSERT_EQ(first.size(), second.size());
    // Compares the bytes, not the values, so even a difference in the last bit of a float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
    // Each step stores eight positions, so index 7 and the last index, 4799, both belong to the
    // eighth agent, after the first and the last step. Without this, two runs in which nothing
    // moved would count as equal.
    EXPECT_GT(glm::distance(first[7], first[first.size() - 1]), 1.0f);  // something moved
}

}  // namespace
}  // namespace navtest
