// Walkers over the navigation mesh: standing within the stop distance, the shared freeze, patrols
// through their points, and the direction arrow.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "opponents/NavMeshMovement.h"
#include "opponents/NavMeshMovementPoints.h"
#include "opponents/TargetPod.h"

namespace {

// `goal` is the name of a scene object, not a place, so a matching point() must be in the same
// scene. The agent has no stopping distance here; where the walker stands is decided by
// NavMeshMovement.
std::string walker(const std::string& name, glm::vec3 at, const std::string& goal) {
    return R"J({"name": ")J" + name + R"J(", "position": [)J" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + R"J(],
      "components": [{"type": "NavMeshAgent", "speed": 3.5}, {"type": "Animator", "controller": "walker"},
                     {"type": "NavMeshMovement", "MovingPoints": ")J" + goal + R"J("}],
      "children": [{"name": "ReferenceMovingPoint"}]})J";
}

std::string point(const std::string& name, glm::vec3 at) {
    return R"J({"name": ")J" + name + R"J(", "position": [)J" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + "]}";
}

// Returns a copy, so a place stored earlier stays as it was while the object walks on.
glm::vec3 position(testkit::Game& g, const std::string& path) { return g.find(path)->transform().position(); }

// `walks` tells whether a goal at this distance sets the walker going.
struct StandCase {
    float distance;
    bool walks;
};

class WalkerStopDistance : public testing::TestWithParam<StandCase> {};

TEST_P(WalkerStopDistance, StandsWithinTheStopDistanceAndWalksBeyondIt) {
    const float d = GetParam().distance;
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + walker("Walker", {0, 0, 0}, "Goal") + "," +
                                 point("Goal", {d, 0, 0})),
                    arena::one_step_per_frame);
    g.frames(1);
    // The agent has put the walker on the mesh; keep the goal exactly `d` away from where it stands.
    const glm::vec3 start = position(g, "Walker");
    // The two cases differ by 0.01 units, so even a slight shift of the walker onto the mesh would
    // turn one into the other if the goal stayed where it was.
    g.find("Goal")->transform().set_position(start + glm::vec3(d, 0, 0));
    g.seconds(2);
    bool walked = false;
    // Looks through the whole run, because the walker in the 2.01 case stops after a very short
    // way and the current value would show it standing again.
    for (auto& e : arena::events(g, "anim", "Walker", "horizontal")) walked = walked || e["value"] == 1.0;
    EXPECT_EQ(walked, GetParam().walks);
    // From 2.01 the walker needs to cover just 0.01 to be within the stop distance, so half of
    // that already counts as walking.
    EXPECT_EQ(position(g, "Walker").x > start.x + 0.005f, GetParam().walks);
    EXPECT_EQ(g.find("Walker")->get_component<engine::Animator>()->apply_root_motion, true);  // standing again
}

// 2.0 itself still counts as within the stop distance; the first value tested beyond it is 2.01.
INSTANTIATE_TEST_SUITE_P(Distances, WalkerStopDistance, testing::Values(StandCase{2.0f, false}, StandCase{2.01f, true}));

TEST(Walkers, PausingOneWalkerFreezesEveryWalkerAndResumingReleasesThem) {
    // The walkers keep to separate lanes, 8 units apart, and have 30 units to go. At 3.5 units a
    // second they are still on their way when the test ends, so a standstill comes from the pause
    // and not from arriving.
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + walker("W1", {-10, 0, -4}, "G1") + "," +
                                 walker("W2", {-10, 0, 4}, "G2") + "," + point("G1", {20, 0, -4}) + "," +
                                 point("G2", {20, 0, 4})),
                    arena::one_step_per_frame);
    g.seconds(1);
    const glm::vec3 w1 = position(g, "W1"), w2 = position(g, "W2");
    EXPECT_GT(w1.x, -9.0f);
    EXPECT_GT(w2.x, -9.0f);

    // Called on W1 alone. The flag canMove is static, one for the whole class, so W2 has to stop
    // as well.
    g.find("W1")->get_component<NavMeshMovement>()->PauseMovement();
    g.frames(5);  // slowing down
    const glm::vec3 p1 = position(g, "W1"), p2 = position(g, "W2");
    g.seconds(1);
    // A walker that went on would cover about 3.5 units in this second; 0.3 leaves room for the
    // last of the slowing down.
    EXPECT_LT(glm::distance(position(g, "W1"), p1), 0.3f);
    EXPECT_LT(glm::distance(position(g, "W2"), p2), 0.3f);
    EXPECT_FALSE(NavMeshMovement::canMove);

    g.find("W1")->get_component<NavMeshMovement>()->ResumeMovement();
    const glm::vec3 q1 = position(g, "W1"), q2 = position(g, "W2");
    g.seconds(1);
    // 1.5 is well under the 3.5 units of a full second's walk, which leaves time to pick up speed
    // again.
    EXPECT_GT(position(g, "W1").x - q1.x, 1.5f);
    EXPECT_GT(position(g, "W2").x - q2.x, 1.5f);
}

TEST(Walkers, AWalkerLearnsItsTargetFromTheScene) {
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + walker("Walker", {0, 0, 0}, "A") + "," +
                                 point("A", {0, 0, 10}) + "," + point("B", {10, 0, 0})),
                    arena::one_step_per_frame);
    // Replaces the target A named in the scene. A lies along +Z and B along +X, so the final place
    // shows which one was followed.
    g.find("Walker")->get_component<NavMeshMovement>()->gettarget(g.find("B"));
    g.seconds(4);
    // The walker stops within 2 units of its target; the other half unit is tolerance.
    EXPECT_LT(glm::distance(position(g, "Walker"), glm::vec3(10, 0, 0)), 2.5f);
}

// ---- patrols ----

const char* patrol = R"J({"name": "Guard", "position": [0, 0, 0],
      "components": [{"type": "NavMeshAgent", "speed": 4}, {"type": "Animator", "controller": "walker"},
                     {"type": "NavMeshMovementPoints", "MovingPoints": "Points", "canMove": true, "anim": "Guard"}],
      "children": [{"name": "ReferenceMovingPoint"}]},
    {"name": "Points", "children": [{"name": "P0", "position": [12, 0, 0]}, {"name": "P1", "position": [12, 0, 12]},
                                    {"name": "P2", "position": [0, 0, 12]}]})J";

TEST(Patrols, APatrolOfThreePointsCyclesThroughThemForEver) {
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + patrol), arena::one_step_per_frame);
    auto* walker = g.find("Guard")->get_component<NavMeshMovementPoints>();
    // Starts with the first point, so the list holds the order of points headed for, not just the
    // changes.
    std::vector<int> visited{walker->pointCount};
    // Ends after eight entries, or after 40 s if the patrol gets stuck.
    for (int i = 0; i < 40 * 50 && visited.size() < 8; ++i) {
        g.frames(1);
        if (walker->pointCount != visited.back()) {
            // Moving on happens within the switch distance of the point left behind.
            const std::string left = "Points/P" + std::to_string(visited.back());
            // The switch distance is 5, and 0.2 allows for the way covered within the frame: at 4
            // units a second that is 0.08.
            EXPECT_LT(glm::distance(position(g, "Guard"), position(g, left)), 5.0f + 0.2f);
            visited.push_back(walker->pointCount);
        }
    }
    // Eight entries contain two returns from point 2 to point 0, so the cycle is shown to repeat
    // and not merely to close once.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
    // The scene leaves the stopping distance out, so the 0.1 was set by the patrol.
    EXPECT_FLOAT_EQ(g.find("Guard")->get_component<engine::NavMeshAgent>()->stopping_distance, 0.1f);
    EXPECT_FLOAT_EQ(g.find("Guard")->get_component<engine::Animator>()->get_float("speed"), 0.5f);
}

TEST(Patrols, AClearedFlagStopsThePatrolWhereItIs) {
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + patrol), arena::one_step_per_frame);
    // In one second the guard covers 4 units at most. P0 is then still 8 or more away, beyond the
    // switch distance of 5, so the count has not moved on yet.
    g.seconds(1);
    auto* walker = g.find("Guard")->get_component<NavMeshMovementPoints>();
    walker->setcanmove(false);
    const int at = walker->pointCount;
    // Taken before another frame runs, so this is the marker's offset as the patrol last left it.
    // More than 1 unit means that it had been moved away from the guard.
    const glm::vec3 marker = position(g, "Guard/ReferenceMovingPoint") - position(g, "Guard");
    // Long enough to cover the 12 units to P0 at speed 4, so a patrol still running would have
    // moved on to the next point.
    g.seconds(6);
    EXPECT_EQ(walker->pointCount, at);
    // The agent keeps its last destination: stopping the character is up to whoever cleared the flag.
    EXPECT_GT(glm::length(marker), 1.0f);
}

TEST(Patrols, AWalkerWhoseFlagIsClearAtStartNeverSetsItselfUp) {
    std::string content = patrol;
    // 15 is the length of the text being replaced. The search needs the exact spacing of the
    // patrol string; if it found nothing, replace would throw std::out_of_range.
    content.replace(content.find("\"canMove\": true"), 15, "\"canMove\": false");
    testkit::Game g(arena::files(std::string(arena::floor_object) + "," + content), arena::one_step_per_frame);
    g.frames(2);
    auto* walker = g.find("Guard")->get_component<NavMeshMovementPoints>();
    EXPECT_TRUE(walker->targertArray.empty());
    // Resuming comes too late for the setup: the list of points is still empty, so the guard stays
    // at the origin and a message is logged.
    walker->ResumeMovement();
    g.seconds(2);
    EXPECT_LT(glm::distance(position(g, "Guard"), glm::vec3(0, 0, 0)), 0.2f);
    EXPECT_TRUE(g.logged("patrol walker on Guard needs"));
}

// ---- the direction arrow ----

TEST(DirectionArrow, FacesItsTargetEveryFrameAndKeepsItsDirectionWithoutOne) {
    testkit::Game g(arena::files(R"J({"name": "Arrow", "components": [{"type": "TargetPod", "arrowTarget": "A"}]},
                                    {"name": "A", "position": [0, 0, 5]}, {"name": "B", "position": [5, 0, 0]})J"));
    g.frames(1);
    // Looks the arrow up on each call, so the checks below see its current direction.
    auto forward = [&] { return g.find("Arrow")->transform().forward(); };
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
    // Moves the same target, which shows that the arrow follows it from frame to frame and did not
    // just aim once at the start.
    g.find("A")->transform().set_position({-5, 0, 0});
    g.frames(1);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
    g.find("Arrow")->get_component<TargetPod>()->setarowtarget(g.find("B"));
    g.frames(1);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    // The arrow last pointed at B, along +X, and has to keep that direction once its target is
    // gone.
    engine::destroy(g.find("B"));
    g.frames(2);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace
