// Laser blockers, the laser mine and its turret, and the fire zones' shared flag.
#include <gtest/gtest.h>

#include "engine/scenes.h"
#include "kits/HitPointReceiver.h"
#include "kits/LaserHealth.h"
#include "kits/LaserTurret.h"
#include "testkit/testkit.h"
#include "world/FireLaser_Mine.h"
#include "world/Firechecker.h"
#include "world/LaserBeamBlockerScript.h"

namespace {

// Takes the objects without the enclosing brackets; several must be separated by commas.
std::string scene_of(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

TEST(LaserBlocker, PlacedAtTenItStandsOneFrameThenShuttlesBetweenMinusFourAndFour) {
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Blocker", "position": [10, 1, 0], "components": [{"type": "LaserBeamBlockerScript"}]})")}});
    auto x = [&] { return g.find("Blocker")->transform().position().x; };
    g.frames(1);
    EXPECT_EQ(x(), 10.0f);
    // The flag is true from here on although x now falls, so go by the direction the test checks
    // and not by the flag's name.
    EXPECT_TRUE(g.find("Blocker")->get_component<LaserBeamBlockerScript>()->movingUp);
    // The blocker covers 10 units a second. One step, about 0.167, is also the tolerance at the
    // turn points, since a turn is noticed only once the point is reached or passed.
    const float step = 10.0f / 60;
    std::vector<float> xs;
    // 300 frames are 5 seconds: the 14 units from 10 to -4 take about 84 frames, and the rest
    // leaves room for some four legs of 8 units.
    for (int i = 0; i < 300; ++i) {
        g.frames(1);
        xs.push_back(x());
    }
    EXPECT_LT(xs[0], 10.0f);
    // Straight down past 4 to -4.
    const auto lowest = std::min_element(xs.begin(), xs.end()) - xs.begin();
    // The search returns the first of equal lowest values, so the still frame at the bottom falls
    // after this stretch and does not break the steady descent.
    for (long i = 1; i <= lowest; ++i) ASSERT_LT(xs[i], xs[i - 1] + 1e-6f) << "no turn on the way in, frame " << i;
    EXPECT_NEAR(xs[lowest], -4.0f, step);
    // From then on between the absolute turn points, one still frame at each turn.
    int still = 0;
    for (size_t i = lowest; i < xs.size(); ++i) {
        ASSERT_GE(xs[i], -4.0f - step);
        ASSERT_LE(xs[i], 4.0f + step);
        // Exact equality is meant: on a turning frame the position is not changed at all. The
        // index check keeps the first element from being compared with one before it.
        if (i > 0 && xs[i] == xs[i - 1]) ++still;
    }
    EXPECT_NEAR(*std::max_element(xs.begin() + lowest, xs.end()), 4.0f, step);
    // Distance travelled since the bottom divided by the 8 units of a leg, rounded down: 216
    // frames x 0.167 / 8 is about 4.5, so 4. The tolerance of 1 covers the unfinished leg and the
    // still frame at the start.
    const int legs = static_cast<int>((xs.size() - lowest) * step / 8.0f);
    EXPECT_NEAR(still, legs, 1);
    EXPECT_EQ(g.find("Blocker")->transform().position().y, 1.0f);
}

TEST(LaserBlocker, TheSpinningBlockerTurnsAboutItsOwnUpAxisInPlace) {
    // Tipped by 90 degrees about z, the blocker's own up axis lies flat, so a turn about the
    // world's up axis would swing it away and fail the check below.
    testkit::Game g({{"scenes/Main.json", scene_of(R"({"name": "Mill", "position": [3, 0, 1], "rotation": [0, 0, 90],
        "components": [{"type": "LaserMMBlockerScript", "BlockerRotationSpeed": 30}]})")}});
    const glm::vec3 up = g.find("Mill")->transform().up();
    const glm::quat before = g.find("Mill")->transform().rotation();
    g.seconds(1);
    const auto& t = g.find("Mill")->transform();
    EXPECT_EQ(t.position(), glm::vec3(3, 0, 1));
    EXPECT_NEAR(glm::distance(t.up(), up), 0.0f, 1e-4f);
    // Undoing the starting rotation leaves just the turn made since, whose angle is one second at
    // 30 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * t.rotation())), 30.0f, 0.05f);
}

const char* mine_scene = R"({"objects": [
  {"name": "Turret", "components": [{"type": "LaserTurret", "recharge_time": 1}]},
  {"name": "Mine", "components": [{"type": "FireLaser_Mine", "LaserBeams": "Turret"}]}
]})";

TEST(LaserMine, TheFirstTriggerSwitchesAutomaticFireOnAndLaterOnesRequestSingleShots) {
    testkit::Game g({{"scenes/Main.json", mine_scene}});
    g.frames(1);
    auto* mine = g.find("Mine")->get_component<FireLaser_Mine>();
    auto* turret = g.find("Turret")->get_component<LaserTurret>();
    mine->startfirelaser();
    EXPECT_TRUE(turret->automatic_fire);
    EXPECT_EQ(mine->count, 1);
    // Half a second after the third shot the count is clear of any edge, and the turret still has
    // half its recharge ahead of it.
    g.seconds(2.5);
    EXPECT_EQ(turret->shots_fired(), 3);  // at 0, 1 and 2 s
    mine->startfirelaser();  // still recharging: automatic fire ends, the shot is dropped
    EXPECT_FALSE(turret->automatic_fire);
    EXPECT_EQ(turret->shots_fired(), 3);
    // Well past the recharge time, so a shot that had been queued instead of dropped would show
    // here.
    g.seconds(2);
    EXPECT_EQ(turret->shots_fired(), 3);
    mine->startfirelaser();
    EXPECT_EQ(turret->shots_fired(), 4);
    // No frame has passed since the last shot, so this request meets a recharging turret.
    mine->startfirelaser();
    EXPECT_EQ(turret->shots_fired(), 4);
    EXPECT_FALSE(turret->automatic_fire) << "never back to automatic fire";
}

TEST(LaserTurret, TheBeamHurtsOnlyTheKitsOwnHealth) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Turret", "components": [{"type": "LaserTurret", "damage": 30, "range": 20}]},
      {"name": "Drone", "position": [0, 0, 5], "components": [{"type": "Collider"}, {"type": "LaserHealth"}, {"type": "HitPointReceiver"}]},
      {"name": "Hero", "position": [2, 0, 5], "components": [{"type": "Collider"}, {"type": "HitPointReceiver"}]}
    ]})"}});
    g.frames(2);
    auto* turret = g.find("Turret")->get_component<LaserTurret>();
    // A dropped shot would make the health checks below meaningless, so the test stops here if the
    // turret does not fire.
    ASSERT_TRUE(turret->fire_once());
    // 30 damage leaves 70 of 100 in the kit's own health, while the hit point receiver on the same
    // object keeps its 100.
    EXPECT_EQ(g.find("Drone")->get_component<LaserHealth>()->health, 70.0f);
    EXPECT_EQ(g.find("Drone")->get_component<HitPointReceiver>()->hit_points, 100);
    // The hero is about 5.4 units away, well inside the range of 20, so a miss cannot explain why
    // it stays unhurt.
    g.find("Turret")->transform().look_at({2, 0, 5});
    g.seconds(1.1);
    ASSERT_TRUE(turret->fire_once());
    EXPECT_EQ(g.find("Hero")->get_component<HitPointReceiver>()->hit_points, 100);
    EXPECT_EQ(g.find("Drone")->get_component<LaserHealth>()->health, 70.0f);
}

TEST(LaserTurret, TheBeamShowsBrieflyWithEachShot) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Turret", "components": [{"type": "LaserTurret", "beam": "Turret/Beam", "beam_time": 0.2}],
       "children": [{"name": "Beam", "active": false}]}
    ]})"}});
    g.frames(1);
    g.find("Turret")->get_component<LaserTurret>()->fire_once();
    EXPECT_TRUE(g.find("Turret")->find_child("Beam")->active_self());
    // Longer than the beam time of 0.2 s, so the beam has been switched off again.
    g.seconds(0.3);
    EXPECT_FALSE(g.find("Turret")->find_child("Beam")->active_self());
}

// Zones A around x = 0 and B around x = 1.5 overlap between 0.5 and 1; a hero body moves about.
std::map<std::string, std::string> fire_zones() {
    // Both bodies start clear of the zones, at -10 and 10, and gravity is off so that they stay at
    // the height of the triggers. The second scene has no zone at all.
    return {{"build.json", R"({"scenes": ["Burning", "Calm"]})"},
            {"scenes/Burning.json", R"({"objects": [
              {"name": "ZoneA", "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "Firechecker"}]},
              {"name": "ZoneB", "position": [1.5, 0, 0], "components": [{"type": "Collider", "is_trigger": true, "size": [2, 2, 2]}, {"type": "Firechecker"}]},
              {"name": "Hero", "tag": "Player", "position": [-10, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "size": [0.2, 0.2, 0.2]}]},
              {"name": "Thug", "tag": "Enemy", "position": [10, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "size": [0.2, 0.2, 0.2]}]}
            ]})"},
            {"scenes/Calm.json", R"({"objects": [{"name": "Street"}]})"}};
}

// The body is set down at its new place without passing through what lies between; the frames
// after it let the triggers report entering and leaving.
void move_to(testkit::Game& g, const char* name, float x) {
    g.find(name)->transform().set_position({x, 0, 0});
    g.frames(3);
}

TEST(FireZone, LeavingEitherOfTwoOverlappingZonesClearsTheFlag) {
    // The hero is 0.2 wide. At -0.7 it lies within A (-1 to 1) and clear of B (0.5 to 2.5); at 2.2
    // it is the other way round. The flag is one shared value and no count of zones, so a single
    // exit clears it.
    for (float out_of_one : {-0.7f, 2.2f}) {  // still inside A, or still inside B
        testkit::Game g(fire_zones());
        g.frames(2);
        EXPECT_FALSE(Firechecker::Firecheck);
        move_to(g, "Hero", 0.75f);
        EXPECT_TRUE(Firechecker::Firecheck);
        move_to(g, "Hero", out_of_one);
        EXPECT_FALSE(Firechecker::Firecheck) << "left one zone towards x = " << out_of_one;
    }
}

TEST(FireZone, OnlyTheHeroSetsOrClearsTheFlag) {
    testkit::Game g(fire_zones());
    g.frames(2);
    move_to(g, "Thug", 0);
    EXPECT_FALSE(Firechecker::Firecheck);
    move_to(g, "Hero", 0);
    // The thug leaves while the hero is still inside, so an exit that ignored the tag would clear
    // the flag.
    move_to(g, "Thug", 10);
    EXPECT_TRUE(Firechecker::Firecheck);
}

TEST(FireZone, TheFlagSurvivesASceneChangeAndANewRunClearsIt) {
    {
        testkit::Game g(fire_zones());
        g.frames(2);
        move_to(g, "Hero", 0);
        ASSERT_TRUE(Firechecker::Firecheck);
        // The zone goes away with its scene while the hero is inside, and the flag must stay set
        // all the same.
        engine::scenes::load("Calm");
        g.frames(3);
        ASSERT_EQ(engine::scenes::active_name(), "Calm");
        EXPECT_TRUE(Firechecker::Firecheck);
    }
    // The first game has ended with the block above. No frame is run here, so it is the start of a
    // game that clears the flag and not a zone.
    testkit::Game again(fire_zones());
    EXPECT_FALSE(Firechecker::Firecheck);
}

}  // namespace
