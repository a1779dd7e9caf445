// The street enemy: hand-over between patrol and chase at its radius, the chase to 2 units, the
// punch rhythm and its fist volumes, and death.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "hero/HealthManager.h"
#include "opponents/FightingPed.h"
#include "opponents/NavMeshMovementPoints.h"
#include "opponents/heading.h"

namespace {

// A street enemy at the origin facing +Z, with a patrol far from the hero, and the hero at `hero`.
std::string street(glm::vec3 hero, float stopping = 0.5f, bool patrolling = true) {
    // The scene's stopping distance is 0.5 by default, so a value of 2 on the agent shows that the
    // chase has set it. The fist volumes start disabled, so finding them on means that a punch
    // enabled them. The object paths in the components, such as "Thug/FistL", must match the names
    // of the children below.
    return std::string(arena::floor_object) + R"J(,
    {"name": "Player", "tag": "Player", "position": [)J" + std::to_string(hero.x) + "," + std::to_string(hero.y) + "," +
           std::to_string(hero.z) + R"J(]},
    {"name": "Thug", "tag": "Enemy",
      "components": [{"type": "NavMeshAgent", "speed": 3.5, "stopping_distance": )J" + std::to_string(stopping) + R"J(},
                     {"type": "Animator", "controller": "street_enemy"},
                     {"type": "Rigidbody", "is_kinematic": true},
                     {"type": "FightingPed", "navAgent": "Thug", "Target": "Player", "punchRate": 1,
                      "enemycol": ["Thug/FistL", "Thug/FistR"]},
                     {"type": "NavMeshMovementPoints", "MovingPoints": "Route", "canMove": )J" +
           (patrolling ? "true" : "false") + R"J(, "anim": "Thug"},
                     {"type": "HealthManager", "HP": 3, "EnemyTag": "Hit", "HealthBar": "Thug/Bar/Fill"}],
      "children": [{"name": "ReferenceMovingPoint"},
                   {"name": "FistL", "tag": "Hit", "position": [-0.3, 1.2, 0.6],
                    "components": [{"type": "Collider", "shape": "sphere", "radius": 0.15, "is_trigger": true, "enabled": false}]},
                   {"name": "FistR", "tag": "Hit", "position": [0.3, 1.2, 0.6],
                    "components": [{"type": "Collider", "shape": "sphere", "radius": 0.15, "is_trigger": true, "enabled": false}]},
                   {"name": "Bar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
    {"name": "Route", "children": [{"name": "P0", "position": [-20, 0, -20]}, {"name": "P1", "position": [-20, 0, 20]}]})J";
}

// Owns the running game and looks components up afresh on each call. The references it hands out
// point into that game and must not outlive it.
struct Street {
    std::unique_ptr<testkit::Game> g;
    explicit Street(glm::vec3 hero, float stopping = 0.5f, bool patrolling = true)
        : g(std::make_unique<testkit::Game>(arena::files(street(hero, stopping, patrolling)), arena::one_step_per_frame)) {}
    FightingPed& ped() { return *g->find("Thug")->get_component<FightingPed>(); }
    NavMeshMovementPoints& patrol() { return *g->find("Thug")->get_component<NavMeshMovementPoints>(); }
    engine::NavMeshAgent& agent() { return *g->find("Thug")->get_component<engine::NavMeshAgent>(); }
    engine::Animator& animator() { return *g->find("Thug")->get_component<engine::Animator>(); }
    // True when both volumes are on; it turns false as soon as one of them is off.
    bool fists_on() {
        return g->find("Thug/FistL")->get_component<engine::Collider>()->enabled() &&
               g->find("Thug/FistR")->get_component<engine::Collider>()->enabled();
    }
    glm::vec3 at() { return g->find("Thug")->transform().position(); }
    // The punches started so far: "hitnumber" set to 1, 2 or 3.
    std::vector<nlohmann::json> punches() {
        std::vector<nlohmann::json> out;
        // Setting the number back to 0 is logged under the same name, so zeros are dropped;
        // otherwise each punch would count twice.
        for (auto& e : arena::events(*g, "anim", "Thug", "hitnumber"))
            if (e["value"] != 0) out.push_back(e);
        return out;
    }
};

// ---- patrol and chase ----

struct HandOverCase {
    // The hero's place on the +X axis, with the enemy at the origin.
    float distance;
    bool patrol_before;
    bool patrol_after;
    // Whether the agent has taken the stop distance of 2 and the hero as its destination.
    bool chased;
};

class StreetEnemyHandOver : public testing::TestWithParam<HandOverCase> {};

TEST_P(StreetEnemyHandOver, TakesOverFromThePatrolInsideItsRadiusAndHandsBackOutsideIt) {
    const HandOverCase& c = GetParam();
    // patrol_before becomes canMove in the scene, so the flag has a known value before the enemy's
    // first update.
    Street s({c.distance, 0, 0}, 0.5f, c.patrol_before);
    s.g->frames(1);
    EXPECT_EQ(s.patrol().canMove, c.patrol_after);
    // Comparing the outcome with the expected bool checks both directions: an enemy that doesn't
    // chase must also not have the chase's settings.
    EXPECT_EQ(s.agent().stopping_distance == 2.0f, c.chased);
    EXPECT_EQ(glm::distance(s.agent().destination(), glm::vec3(c.distance, 0, 0)) < 0.5f, c.chased);
}

// The radius is 25 and belongs to neither side. At 30 a cleared flag is set, at 20 a set flag is
// cleared, and at exactly 25 the flag keeps whatever value it had and no chase starts.
INSTANTIATE_TEST_SUITE_P(Radius, StreetEnemyHandOver,
                         testing::Values(HandOverCase{30, false, true, false}, HandOverCase{20, true, false, true},
                                         HandOverCase{25, true, true, false}, HandOverCase{25, false, false, false}));

TEST(StreetEnemy, AFarEnemyMeasuresItsReachByTheStoppingDistanceOfTheSceneUntilItFirstChases) {
    // At 30 units the hero is outside the chase radius but within the scene's stopping distance of
    // 40, so he counts as in reach.
    Street s({30, 0, 0}, 40.0f);
    s.g->frames(1);
    EXPECT_TRUE(s.ped().canPunch);
    // 24 is inside the radius of 25: the chase starts and sets the stopping distance to 2, and 24
    // is then out of reach.
    s.g->find("Player")->transform().set_position({24, 0, 0});
    s.g->frames(1);
    EXPECT_FLOAT_EQ(s.agent().stopping_distance, 2.0f);
    EXPECT_FALSE(s.ped().canPunch);
}

TEST(StreetEnemy, ChasesTheHeroOnTheMeshAndStopsTwoUnitsAwayFacingHim) {
    Street s({12, 0, 4});
    // The hero is 12.65 units away, so about 10.65 have to be walked. At 3.5 units a second that
    // takes some 3 s; the rest is for slowing down and turning.
    s.g->seconds(6);
    const glm::vec3 hero(12, 0, 4);
    const float d = glm::distance(s.at(), hero);
    EXPECT_GT(d, 1.5f);
    EXPECT_LE(d, 2.0f);
    EXPECT_TRUE(s.ped().canPunch);
    EXPECT_FALSE(s.patrol().canMove);
    EXPECT_TRUE(s.animator().get_bool("canPunch"));
    float fastest = 0;
    // By now the enemy stands and its speed is near 0, so the peak has to be read from the logged
    // changes.
    for (auto& e : arena::events(*s.g, "anim", "Thug", "speed")) fastest = std::max(fastest, e["value"].get<float>());
    EXPECT_GT(fastest, 0.8f);
    EXPECT_LT(s.animator().get_float("speed"), 0.1f);
    const float facing = opponents::heading::delta_angle(opponents::heading::yaw(s.g->find("Thug")->transform()), opponents::heading::yaw_of(hero - s.at()));
    EXPECT_LT(std::abs(facing), 5.0f);
}

TEST(StreetEnemy, ReportsTheDegreesItTurnedEachFrameAsYaw) {
    Street s({1.5f, 0, 0});  // in reach at once, to its right: it turns on the spot
    // Read before the first frame, so that the turn made in that frame is compared as well.
    float last = opponents::heading::yaw(s.g->find("Thug")->transform());
    int turning_frames = 0;
    for (int i = 0; i < 40; ++i) {
        s.g->frames(1);
        const float now = opponents::heading::yaw(s.g->find("Thug")->transform());
        EXPECT_NEAR(s.animator().get_float("yaw"), opponents::heading::delta_angle(last, now), 1e-3f) << i;
        // The comparison adds 1 for each frame with a turn of more than half a degree. Without
        // this count, an enemy that never turned would pass the comparison above with zeros.
        turning_frames += std::abs(opponents::heading::delta_angle(last, now)) > 0.5f;
        last = now;
    }
    EXPECT_GT(turning_frames, 10);
    // The enemy starts at yaw 0 facing +Z, and a hero on +X lies at 90 degrees.
    EXPECT_NEAR(last, 90.0f, 5.0f);
}

// ---- punching ----

TEST(StreetEnemy, PunchesEveryPunchRateStartingEachPunchInFirststate) {
    // 1.5 units is inside the reach of 2, so the enemy can punch without walking first.
    Street s({1.5f, 0, 0});
    s.g->seconds(10);
    const auto punches = s.punches();
    ASSERT_GE(punches.size(), 5u);
    // With a punchRate of 1, ten seconds have room for ten punches at most.
    EXPECT_LE(punches.size(), 10u);
    for (size_t i = 0; i < punches.size(); ++i) {
        const int n = punches[i]["value"].get<int>();
        EXPECT_TRUE(n >= 1 && n <= 3) << n;
        // A punch that waited for "Firststate" shortens the wait for the next: the timer runs on.
        if (i > 0) {
            // If one punch starts 0.05 s late and the next on time, the gap is 0.95 s; the bound
            // of 0.9 leaves room for that.
            EXPECT_GT(punches[i]["g"].get<double>() - punches[i - 1]["g"].get<double>(), 0.9) << i;
        }
        // The state the enemy was in when the punch started.
        std::string state = "Firststate";
        // Takes the last state logged in an earlier frame. A change in the punch's own frame is
        // left out, as it may be the result of the punch. With no change logged yet, the default
        // "Firststate" stands.
        for (auto& e : arena::events(*s.g, "state", "Thug"))
            if (e["f"].get<int>() < punches[i]["f"].get<int>()) state = e["state"];
        EXPECT_EQ(state, "Firststate") << i;
    }
    // n punches enclose n - 1 gaps: ten punches are averaged over nine.
    const double mean = (punches.back()["g"].get<double>() - punches.front()["g"].get<double>()) / (punches.size() - 1);
    EXPECT_GT(mean, 1.0);
    EXPECT_LT(mean, 1.1);
}

TEST(StreetEnemy, ADuePunchWaitsUntilTheEnemyIsBackInFirststate) {
    Street s({1.5f, 0, 0});
    s.g->seconds(0.5);
    s.animator().play("Body Hit");  // reacting to a blow when the punch falls due
    s.g->seconds(0.6);
    // 1.1 s have gone by, more than the punchRate of 1, so the punch is due. Playing the reaction
    // once more keeps the enemy out of "Firststate" during the frames that follow.
    s.animator().play("Body Hit");
    const size_t before = s.punches().size();
    s.g->frames(10);
    EXPECT_EQ(s.punches().size(), before);
    EXPECT_TRUE(s.ped().punch);  // still due
    s.g->seconds(1);
    // Exactly one more: the wait holds back a single punch and does not pile up several.
    EXPECT_EQ(s.punches().size(), before + 1);
}

TEST(StreetEnemy, AFistPunchKeepsItsVolumesOnForOneAndAHalfSecondsEvenIfTheEnemyDies) {
    Street s({1.5f, 0, 0});
    // Advances one frame at a time, for 5 s at most, to stop in the frame in which the first punch
    // starts. The times below are counted from that frame.
    for (int i = 0; i < 5 * 50 && s.punches().empty(); ++i) s.g->frames(1);
    ASSERT_EQ(s.punches().size(), 1u);
    EXPECT_TRUE(s.fists_on());
    // Death comes in the middle of the punch. The resets already under way must still run, or the
    // number and the fist volumes would stay set.
    s.ped().dead = true;
    s.g->seconds(0.3);
    EXPECT_NE(s.animator().get_int("hitnumber"), 0);
    s.g->seconds(0.2);
    EXPECT_EQ(s.animator().get_int("hitnumber"), 0);  // 0.4 s after the punch
    // 0.3 + 0.2 + 0.88 = 1.38 s after the punch the volumes are still on; the next 0.2 s lead to
    // 1.58 s. The two checks enclose the switch-off at 1.5 s.
    s.g->seconds(0.88);
    EXPECT_TRUE(s.fists_on());
    s.g->seconds(0.2);
    EXPECT_FALSE(s.fists_on());
}

TEST(StreetEnemy, OnceDeadItNeitherTurnsChasesNorPunches) {
    Street s({1.5f, 0, 0});
    s.g->seconds(2);
    s.g->find("Thug")->get_component<HealthManager>()->OnHit();  // its hit points run out
    ASSERT_TRUE(s.ped().dead);
    // The enemy gets one frame to act on its death before its place, facing and punches are taken
    // as the baseline.
    s.g->frames(1);
    const glm::vec3 where = s.at();
    const float facing = opponents::heading::yaw(s.g->find("Thug")->transform());
    const size_t punches = s.punches().size();
    // The hero appears to the left, behind, and 14.1 units off inside the chase radius. A living
    // enemy would turn for the first two and run for the third. Each stay of 1.5 s is longer than
    // the punchRate of 1.
    for (glm::vec3 hero : {glm::vec3(-1.5f, 0, 0), glm::vec3(0, 0, -1.5f), glm::vec3(10, 0, 10)}) {
        s.g->find("Player")->transform().set_position(hero);
        s.g->seconds(1.5);
        EXPECT_NEAR(glm::distance(s.at(), where), 0.0f, 1e-4f);
        EXPECT_NEAR(opponents::heading::yaw(s.g->find("Thug")->transform()), facing, 1e-3f);
    }
    EXPECT_FALSE(s.agent().enabled());
    EXPECT_EQ(s.punches().size(), punches);
}

}  // namespace
