// What a game does to its agents: stop and resume, disable, set a velocity, warp, remove; bad
// values and a scene with no mesh leave everything as it was.
#include "scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace navtest {
namespace {

// Drives a NavWorld through its control calls and checks position, velocity, path and destination
// afterwards. Each test builds a world of its own, so no state passes between tests; several start
// from Walker, whose agent is already moving when the test body begins. Effects that must be
// immediate are checked right after the call, before any time has passed. Then run_for or
// run_until advances the world to show that the effect lasts, or that the agent can still reach
// its goal. Handles tie the calls together: an agent is known to the test by the AgentHandle that
// add_agent returned.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Returns the world by pointer so that a test or Walker can own it. A missing mesh is reported
// with EXPECT, because gtest's ASSERT macros return void and cannot stand in a function that
// returns a value.
std::unique_ptr<NavWorld> wall_world(const WorldSettings& settings = {}) {
    const Soup soup = floor_with_wall();
    auto world = std::make_unique<NavWorld>(build_nav_mesh(soup.view()), settings);
    EXPECT_TRUE(world->has_mesh()) << world->mesh().message();
    return world;
}

// An agent set walking across the open half of the floor, already under way.
struct Walker {
    // Declaration order matters here: members are initialised from top to bottom, and agent is
    // made by calling into world, so world must stay above it.
    std::unique_ptr<NavWorld> world = wall_world();
    glm::vec3 goal{5, 0, -5};
    // Start and goal share z = -5, so the walk is a straight line of 10 units that does not cross
    // the wall.
    AgentHandle agent = world->add_agent(7, {-5, 0, -5});
    Walker() {
        world->set_destination(agent, goal);
        // Half a second gives the agent a path and some speed, so that a later zero velocity or
        // lost path is due to the call under test.
        run_for(*world, 0.5f);
    }
};

TEST(AgentControl, StopHaltsAtOnceAndKeepsTheDestinationResumeWalksOnToIt) {
    Walker w;
    NavWorld& world = *w.world;
    // Guards the test itself: if the agent were not moving yet, the zero velocity checked after
    // the stop would prove nothing.
    ASSERT_GT(glm::length(world.velocity(w.agent)), 1.0f);

    world.set_stopped(w.agent, true);
    EXPECT_TRUE(world.stopped(w.agent));
    // No update has run since the call, so set_stopped must clear the velocity itself and not
    // leave the agent to brake over later steps.
    EXPECT_EQ(world.velocity(w.agent), glm::vec3(0));
    const glm::vec3 halted = world.position(w.agent);
    run_for(world, 1);
    EXPECT_LT(glm::distance(world.position(w.agent), halted), 1e-4f);
    EXPECT_EQ(world.velocity(w.agent), glm::vec3(0));
    EXPECT_TRUE(near(world.destination(w.agent), w.goal));
    // A stop is a pause: path and destination stay in place, which is what lets set_stopped(false)
    // carry on without a new set_destination.
    EXPECT_TRUE(world.has_path(w.agent));
    // The way to the goal is straight, so the remaining path length must equal the plain distance
    // from the halting point.
    EXPECT_NEAR(world.remaining_distance(w.agent), glm::distance(halted, w.goal), 0.05f);

    world.set_stopped(w.agent, false);
    EXPECT_FALSE(world.stopped(w.agent));
    ASSERT_TRUE(run_until(world, 10, [&] { return at_rest(world, w.agent); }));
    // The walking tests accept up to 0.05 as arrival for an agent with no stopping distance; 0.06
    // leaves a little room above that.
    EXPECT_LT(glm::distance(world.position(w.agent), w.goal), 0.06f);
}

TEST(AgentControl, DisabledAgentDoesNotMoveAndWalksOnWhenEnabled) {
    Walker w;
    NavWorld& world = *w.world;
    world.set_enabled(w.agent, false);
    EXPECT_FALSE(world.enabled(w.agent));
    // A disabled agent counts as off the mesh, although its position still lies on the floor.
    EXPECT_FALSE(world.on_mesh(w.agent));
    const glm::vec3 left_at = world.position(w.agent);
    run_for(world, 2);
    // Compared exactly, unlike the 1e-4 allowed to a stopped agent: no simulation step may touch a
    // disabled one.
    EXPECT_EQ(world.position(w.agent), left_at);
    EXPECT_EQ(world.velocity(w.agent), glm::vec3(0));

    // No destination is given again, so the one from Walker has to survive the time spent
    // disabled.
    world.set_enabled(w.agent, true);
    EXPECT_TRUE(world.on_mesh(w.agent));
    ASSERT_TRUE(run_until(world, 10, [&] { return at_rest(world, w.agent); }));
    EXPECT_LT(glm::distance(world.position(w.agent), w.goal), 0.06f);
}

TEST(AgentControl, DisabledAgentNeitherMovesNorBlocksOthers) {
    auto world = wall_world();
    // The parked agent stands at the midpoint of the walker's straight line from x = -5 to x = 5,
    // where an enabled one would have to be avoided.
    const AgentHandle parked = world->add_agent(1, {0, 0, -5});
    world->set_enabled(parked, false);
    const glm::vec3 parked_at = world->position(parked);
    const AgentHandle walker = world->add_agent(2, {-5, 0, -5});
    world->set_destination(walker, {5, 0, -5});
    float swerve = 0;
    ASSERT_TRUE(run_until(*world, 10, [&] {
        // The line walked is z = -5, so z + 5 is the sideways departure from it: at z = -4.8 it is
        // 0.2, well over the 0.05 allowed. The largest value is kept because a swerve would be
        // over by the time the agent arrives.
        swerve = std::max(swerve, std::abs(world->position(walker).z + 5));
        return at_rest(*world, walker);
    }));
    EXPECT_EQ(world->position(parked), parked_at);
    EXPECT_LT(swerve, 0.05f);  // walked straight through where the parked agent stands
}

TEST(AgentControl, SettingVelocityToZeroHaltsItUntilItIsSentOn) {
    Walker w;
    NavWorld& world = *w.world;
    // Setting a velocity, even zero, replaces walking to a destination. Unlike a stop it drops the
    // path, as checked below, so a new set_destination is needed to move on.
    ASSERT_TRUE(world.set_velocity(w.agent, glm::vec3(0)));
    EXPECT_EQ(world.velocity(w.agent), glm::vec3(0));
    const glm::vec3 halted = world.position(w.agent);
    run_for(world, 1);
    EXPECT_LT(glm::distance(world.position(w.agent), halted), 1e-4f);
    EXPECT_FALSE(world.has_path(w.agent));

    world.set_destination(w.agent, w.goal);
    ASSERT_TRUE(run_until(world, 10, [&] { return at_rest(world, w.agent); }));
    EXPECT_LT(glm::distance(world.position(w.agent), w.goal), 0.06f);
}

TEST(AgentControl, SetVelocityMovesTheAgentWithIt) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {-5, 0, -5});
    const glm::vec3 v{1.5f, 0, 0.5f};
    world->set_velocity(agent, v);
    // The velocity is taken over at once and unchanged; there is no acceleration towards it.
    EXPECT_EQ(world->velocity(agent), v);
    run_for(*world, 1);
    // One second at v moves the agent by v itself, from (-5, 0, -5) to about (-3.5, 0, -4.5).
    EXPECT_LT(glm::distance(world->position(agent), glm::vec3(-5, 0, -5) + v), 0.1f);
    EXPECT_LT(glm::distance(world->velocity(agent), v), 0.05f);

    // A stop must also end movement that came from set_velocity, where there is no path to pause.
    world->set_stopped(agent, true);
    EXPECT_EQ(world->velocity(agent), glm::vec3(0));
    const glm::vec3 halted = world->position(agent);
    run_for(*world, 0.5f);
    EXPECT_LT(glm::distance(world->position(agent), halted), 1e-4f);
}

TEST(AgentControl, WarpPutsTheAgentOnTheMeshAndKeepsItsDestination) {
    Walker w;
    NavWorld& world = *w.world;
    // The point is half a unit above the floor; warp accepts it and puts the agent on the mesh
    // below, near y = 0.
    ASSERT_TRUE(world.warp(w.agent, {6, 0.5f, -8}));
    EXPECT_NEAR(glm::distance(world.position(w.agent), glm::vec3(6, 0, -8)), 0.0f, 0.1f);
    // A long warp clears the velocity, in contrast to the short one in the next test, which keeps
    // it.
    EXPECT_EQ(world.velocity(w.agent), glm::vec3(0));
    // The goal is not set again: the agent must find a new way to it from where it was put.
    ASSERT_TRUE(run_until(world, 10, [&] { return at_rest(world, w.agent); }));
    EXPECT_LT(glm::distance(world.position(w.agent), w.goal), 0.06f);

    const glm::vec3 before = world.position(w.agent);
    // This point is far outside the floor, so there is no mesh near enough to land on. A refused
    // warp must leave the position exactly as it was.
    EXPECT_FALSE(world.warp(w.agent, {50, 0, 50}));
    EXPECT_EQ(world.position(w.agent), before);
}

TEST(AgentControl, ShortWarpKeepsThePathAndTheVelocity) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {2, 0, -3});
    // The destination lies beyond the wall, so the path has a corner in it that a nudge could
    // lose.
    world->set_destination(agent, {2, 0, 5});
    run_for(*world, 0.5f);
    ASSERT_TRUE(world->has_path(agent));

    const glm::vec3 walking = world->velocity(agent);
    // A shift of 0.3 stands for a small correction of position, which should not interrupt the
    // walk.
    const glm::vec3 nudged = world->position(agent) + glm::vec3(0.3f, 0, 0);
    ASSERT_TRUE(world->warp(agent, nudged));
    EXPECT_TRUE(near(world->position(agent), nudged));
    EXPECT_TRUE(world->has_path(agent));
    EXPECT_EQ(world->velocity(agent), walking);
}

TEST(AgentControl, ShortWarpAcrossAThinWallLandsBeyondIt) {
    // Small agents on a mesh cut for them: the wall and its margins are narrower than a nudge.
    Soup soup;
    // The floor's top is at y = 0 and the wall is 0.2 thick. With a radius of 0.1 kept clear on
    // either side, the gap in the mesh is about 0.4 wide, from z = -0.2 to z = 0.2.
    soup.add_box({-10, -0.5f, -10}, {10, 0, 10});
    soup.add_box({-6, 0, -0.1f}, {6, 3, 0.1f});
    BuildSettings settings;
    settings.agent.radius = 0.1f;
    settings.cell_size = 0.1f;
    NavWorld world(build_nav_mesh(soup.view(), settings));
    AgentParams small;
    // The agent's own radius has to match the one the mesh was cut for, or it would not fit the
    // narrow margin beside the wall.
    small.radius = 0.1f;
    const AgentHandle agent = world.add_agent(1, {0, 0, -0.4f}, small);
    world.set_destination(agent, {-4, 0, -0.4f});  // along the wall
    run_for(world, 0.2f);
    ASSERT_TRUE(world.has_path(agent));
    // Moves the agent from about z = -0.4 to z = 0.4, a short warp that still clears the whole
    // gap.
    const glm::vec3 beyond = world.position(agent) + glm::vec3(0, 0, 0.8f);
    ASSERT_TRUE(world.warp(agent, beyond));
    // Sliding along the mesh towards the target would end at the near edge of the gap, some 0.6
    // short, so the tight tolerance shows that the agent really landed on the far side.
    EXPECT_TRUE(near(world.position(agent), beyond, 0.01f));
}

TEST(AgentControl, AgentAddedOffTheMeshStaysPutUntilWarpedOntoIt) {
    auto world = wall_world();
    const AgentHandle agent = world->add_agent(1, {0, 20, -5});  // dropped from above
    EXPECT_FALSE(world->on_mesh(agent));
    // The destination is accepted while the agent itself is off the mesh, since the target lies on
    // it. It is kept until the agent can use it.
    EXPECT_TRUE(world->set_destination(agent, {5, 0, -5}));
    run_for(*world, 1);
    // Exact equality: the agent neither falls nor is pulled to the floor 20 units below.
    EXPECT_EQ(world->position(agent), glm::vec3(0, 20, -5));
    // The warp alone is enough to start the walk, because the destination was stored earlier.
    ASSERT_TRUE(world->warp(agent, {0, 0.5f, -5}));
    ASSERT_TRUE(run_until(*world, 10, [&] { return at_rest(*world, agent); }));
    EXPECT_LT(glm::distance(world->position(agent), glm::vec3(5, 0, -5)), 0.06f);
}

TEST(AgentControl, RemovedAgentsHandleStaysInvalidWhenItsSlotIsReused) {
    auto world = wall_world();
    const AgentHandle first = world->add_agent(11, {-5, 0, -5});
    world->remove_agent(first);
    EXPECT_FALSE(world->contains(first));
    const AgentHandle second = world->add_agent(22, {5, 0, -5});
    // The freed slot is handed out again, so the index alone cannot tell the two agents apart; the
    // handles must differ in something else.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_EQ(world->user_id(second), 22u);
    // A stale handle yields the user id 0, not the 22 of the agent now in its slot.
    EXPECT_EQ(world->user_id(first), 0u);
    EXPECT_EQ(world->agent_count(), 1);

    // Everything asked of the stale handle is refused and touches nothing.
    EXPECT_FALSE(world->set_destination(first, {0, 0, -5}));
    EXPECT_FALSE(world->warp(first, {0, 0, -5}));
    EXPECT_FALSE(world->set_velocity(first, {1, 0, 0}));
    // These two calls return nothing to check. Had they gone by the index alone, they would have
    // disabled and removed the second agent, which the next two lines rule out.
    world->set_enabled(first, false);
    world->remove_agent(first);
    EXPECT_TRUE(world->enabled(second));
    EXPECT_EQ(world->agent_count(), 1);
    // A default-made handle must not match an agent either, even while the first slot is in use.
    EXPECT_FALSE(world->contains(AgentHandle{}));
}

TEST(AgentControl, NoMoreAgentsThanTheWorldHoldsAreAdded) {
    WorldSettings settings;
    settings.max_agents = 2;
    auto world = wall_world(settings);
    EXPECT_TRUE(world->add_agent(1, {-5, 0, -5}));
    const AgentHandle second = world->add_agent(2, {-3, 0, -5});
    EXPECT_TRUE(second);
    // The third agent gets a handle that converts to false. Removing one of the two makes room
    // again, so the limit is on agents held at once, not on agents ever added.
    EXPECT_FALSE(world->add_agent(3, {-1, 0, -5}));
    world->remove_agent(second);
    EXPECT_TRUE(world->add_agent(4, {-1, 0, -5}));
}

TEST(AgentControl, ParamsTakeEffectWhileWalking) {
    Walker w;
    NavWorld& world = *w.world;
    // Starts from the agent's current values, so that speed is the one thing that changes.
    AgentParams slow = world.params(w.agent);
    slow.speed = 1.0f;
    ASSERT_TRUE(world.set_params(w.agent, slow));
    run_for(world, 1);
    // Walker has made sure of a path, and there is enough way left after a second that the agent
    // is not yet braking for its goal.
    EXPECT_NEAR(glm::length(world.velocity(w.agent)), 1.0f, 0.05f);
}

TEST(AgentControl, BadValuesAreRefusedAndChangeNothing) {
    Walker w;
    NavWorld& world = *w.world;
    const AgentParams good = world.params(w.agent);
    // Gives a copy of the good values with one field spoilt, so each entry below can be refused
    // for one reason only.
    const auto with = [&](auto change) {
        AgentParams p = good;
        change(p);
        return p;
    };
    const AgentParams bad[] = {
        with([](AgentParams& p) { p.speed = kNaN; }),
        with([](AgentParams& p) { p.speed = -1; }),
        with([](AgentParams& p) { p.acceleration = kInf; }),
        with([](AgentParams& p) { p.stopping_distance = -0.1f; }),
        with([](AgentParams& p) { p.radius = 0; }),
        with([](AgentParams& p) { p.height = kNaN; }),
    };
    for (const AgentParams& p : bad) {
        EXPECT_FALSE(world.set_params(w.agent, p));
        EXPECT_EQ(world.params(w.agent), good);
        // The position is a good one, so the refusal is due to the parameters: add_agent checks
        // them just as set_params does.
        EXPECT_FALSE(world.add_agent(9, {-5, 0, 5}, p));
    }
    EXPECT_FALSE(world.add_agent(9, {kNaN, 0, 0}));
    EXPECT_FALSE(world.set_destination(w.agent, {kNaN, 0, 0}));
    EXPECT_FALSE(world.warp(w.agent, {0, kInf, 0}));
    EXPECT_FALSE(world.set_velocity(w.agent, {0, 0, kNaN}));
    glm::vec3 out;
    EXPECT_FALSE(world.sample_position({0, kNaN, 0}, 1, out));
    EXPECT_FALSE(world.sample_position({-5, 0, -5}, kNaN, out));
    // The refused destination, warp and velocity above must not have replaced or cleared the goal
    // set by Walker.
    EXPECT_TRUE(near(world.destination(w.agent), w.goal));

    const glm::vec3 here = world.position(w.agent);
    // A time step has to be finite and above zero to count; these four must not advance the world.
    for (float dt : {kNaN, -1.0f, 0.0f, kInf}) world.update(dt);
    EXPECT_EQ(world.position(w.agent), here);
    // Walking on to the goal shows that no NaN or infinity got into the stored state, where it
    // would spread with the next good step.
    ASSERT_TRUE(run_until(world, 10, [&] { return at_rest(world, w.agent); }));
    EXPECT_LT(glm::distance(world.position(w.agent), w.goal), 0.06f);
}

TEST(AgentControl, WithoutAMeshAgentsSimplyStayWhereTheyAre) {
    // A slope of 70 degrees is too steep to walk on, so the build has triangles but yields no
    // mesh.
    const Soup nothing_to_walk_on = ramp(70);
    NavWorld world(build_nav_mesh(nothing_to_walk_on.view()));
    EXPECT_FALSE(world.has_mesh());
    EXPECT_EQ(world.mesh().status(), BuildStatus::no_walkable_surface);

    const AgentHandle agent = world.add_agent(5, {1, 2, 3});
    // The agent is still created and its handle is valid; it just has nothing to stand on.
    ASSERT_TRUE(agent);
    EXPECT_FALSE(world.on_mesh(agent));
    EXPECT_FALSE(world.set_destination(agent, {4, 0, 4}));
    EXPECT_FALSE(world.warp(agent, {4, 0, 4}));
    // The results do not matter here. The calls must do no harm without a mesh, and the checks
    // after the run show that the agent did not move.
    world.set_velocity(agent, {1, 0, 0});
    world.set_stopped(agent, true);
    world.set_stopped(agent, false);
    world.set_enabled(agent, false);
    world.set_enabled(agent, true);
    run_for(world, 1);
    EXPECT_EQ(world.position(agent), glm::vec3(1, 2, 3));
    EXPECT_EQ(world.velocity(agent), glm::vec3(0));
    // With no path the remaining distance is infinite, so that a caller testing for a small
    // distance does not take the agent for arrived.
    EXPECT_TRUE(std::isinf(world.remaining_distance(agent)));
    EXPECT_FALSE(world.has_path(agent));
    glm::vec3 out;
    EXPECT_FALSE(world.sample_position({1, 0, 3}, 10, out));
    world.remove_agent(agent);
    EXPECT_EQ(world.agent_count(), 0);
}

}  // namespace
}  // namespace navtest
