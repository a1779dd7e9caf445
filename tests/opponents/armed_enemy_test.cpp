// Armed enemies: the officer's chase, gun and firing cycle, the stationary shooter, and the
// health bar they share: five hits, the 15-unit limit, giant-form kills and one death.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/animation.h"
#include "engine/ui.h"
#include "hero/RuriTransformManager_AR.h"
#include "kits/WeaponLauncher.h"
#include "missions/Objective.h"
#include "missions/ObjectiveHandler.h"
#include "opponents/EnemyShoot.h"
#include "opponents/ShooterControler.h"
#include "opponents/ShooterHealth.h"
#include "opponents/heading.h"

namespace {

// Checks armed enemies by loading one-scene games built as JSON text, stepping them at 50 frames a
// second and reading results from live components and the trace. The string builders each give one
// comma-separable piece of the scene, which Armed joins, loads and runs for one frame. Tests then
// place the hero, hit or kill the enemy through its own components, and step on. Object names tie
// it together: component fields and lookups use the same paths, so renaming an object means
// changing both. ObjectiveHandler::instance and RuriTransformManager_AR::isRuri are reached
// statically, not through the Armed object.
std::string vec(glm::vec3 v) { return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]"; }

std::string health(const std::string& name) {
    // The bar is addressed by its full path from the root, so `name` must equal the name of the
    // enemy's root object: "Officer" gives "Officer/BarHolder/Bar". No comma follows the object,
    // so callers put it last in their component list.
    return R"J({"type": "ShooterHealth", "HealthBar": ")J" + name + R"J(/BarHolder/Bar", "Target": "Player", "clips": ["thud"]})J";
}

std::string officer(glm::vec3 at) {
    // The gun hangs under an inactive "Hand", so the tests can tell whether the officer has drawn
    // it by looking at that parent. The muzzle is 0.9 ahead of the centre, clear of the officer's
    // own capsule of radius 0.4.
    return R"J({"name": "Officer", "position": )J" + vec(at) + R"J(,
      "components": [{"type": "NavMeshAgent", "speed": 3.5}, {"type": "Animator", "controller": "gun_enemy"},
                     {"type": "AudioSource", "clip": "hit"},
                     {"type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                     {"type": "ShooterControler", "Target": "Player", "Weaponshoot": "Officer/Hand/Gun", "navAgent": "Officer"},
                     )J" + health("Officer") + R"J(],
      "children": [{"name": "Hand", "active": false, "children": [{"name": "Gun", "position": [0.3, 1.4, 0.9],
                      "components": [{"type": "WeaponLauncher", "projectile": "bullet_normal", "fire_rate": 0.25}]}]},
                   {"name": "BarHolder", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})J";
}

std::string shooter(glm::vec3 at) {
    // Unlike the officer it has no NavMeshAgent, and its gun sits directly under the root and is
    // active from the start. The BarHolder/Bar layout is the same, which lets the shared tests use
    // one set of helpers for both kinds.
    return R"J({"name": "Shooter", "position": )J" + vec(at) + R"J(,
      "components": [{"type": "Animator", "controller": "gun_enemy"}, {"type": "AudioSource", "clip": "hit"},
                     {"type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                     {"type": "EnemyShoot", "Target": "Player", "anim": "Shooter", "shoot": "Shooter/Gun", "WeaponLists": ["Shooter/Gun"]},
                     )J" + health("Shooter") + R"J(],
      "children": [{"name": "Gun", "position": [0.3, 1.4, 0.9],
                    "components": [{"type": "WeaponLauncher", "projectile": "bullet_normal", "fire_rate": 0.5}]},
                   {"name": "BarHolder", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})J";
}

// The hero, the camera that plays effect sounds, and the objective tracker counting 5 kills.
std::string level(glm::vec3 hero) {
    // Four nulls put the level at index 4 of AllObjectives. Enemies starts at 5, so a single
    // reported kill leaves 4, the number the tests look for. The player has no components, so
    // moving him is a plain change of position.
    return std::string(arena::floor_object) + R"J(,
    {"name": "Player", "tag": "Player", "position": )J" + vec(hero) + R"J(},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10]},
    {"name": "GameController", "tag": "GameController",
      "components": [{"type": "ObjectiveHandler", "AllObjectives": [null, null, null, null, "GameController/L4"], "Enemies": 5}],
      "children": [{"name": "L4", "components": [{"type": "Level", "All": ["GameController/L4/Kill"]}],
                    "children": [{"name": "Kill", "components": [{"type": "Objective"}]}]}]})J";
}

// One loaded level with shorthand for what the tests read. The lookups go through the scene on
// each call, so they show the present state, and the trace counts run from the start of the game.
struct Armed {
    std::unique_ptr<testkit::Game> g;
    // The bullet template is added here because arena::files does not supply it, while the
    // launchers name it as their projectile.
    Armed(const std::string& enemies, glm::vec3 hero)
        : g(std::make_unique<testkit::Game>(
              arena::files(level(hero) + "," + enemies,
                           {{"templates/bullet_normal.json", arena::source_file("content/templates/bullet_normal.json")}}),
              arena::one_step_per_frame)) {
        // A field named "type" cannot be written beside the component's own "type" in a scene.
        g->find("GameController/L4/Kill")->get_component<Objective>()->type = ObjectiveTypes::Kill;
        // This first frame must follow the assignment above, so that the objective already has its
        // type when the level starts to run.
        g->frames(1);
    }
    // Gives null once the component has been destroyed, which the tests use as proof of its
    // removal.
    ShooterHealth* health(const std::string& who) { return g->find(who)->get_component<ShooterHealth>(); }
    float bar(const std::string& who) { return g->find(who + "/BarHolder/Bar")->get_component<engine::Image>()->fill_amount(); }
    int kills_left() { return ObjectiveHandler::instance->Enemies; }
    int count(const std::string& who, const std::string& param) { return arena::count(*g, "anim", who, param); }
    int sounds(const std::string& who) { return arena::count(*g, "sound", who); }
    void move_hero(glm::vec3 p) { g->find("Player")->transform().set_position(p); }
};

// ---- the shared health ----

class ArmedHealth : public testing::TestWithParam<std::string> {};

TEST_P(ArmedHealth, TheFifthHitFromAFullBarKillsAndReportsOneKill) {
    const std::string who = GetParam();
    // At 40 units the hero is beyond the shooter's 20-unit range and far from the officer while
    // the first frame runs.
    Armed a(who == "Officer" ? officer({0, 0, 0}) : shooter({0, 0, 0}), {40, 0, 0});
    a.move_hero({0, 0, 5});  // near enough to count, kept out of the officer's radius until now
    for (int i = 1; i <= 4; ++i) {
        a.health(who)->EnemyHealth();
        // Each hit takes a fifth: 0.8, 0.6, 0.4, 0.2. The tolerance allows for rounding in the
        // repeated subtraction.
        EXPECT_NEAR(a.bar(who), 1.0f - 0.2f * i, 1e-5f);
    }
    EXPECT_EQ(a.count(who, "Hit"), 4);
    EXPECT_EQ(a.count(who, "Dead"), 0);
    a.health(who)->EnemyHealth();
    // The last fifth must end at exactly 0, with no rounding remainder left on the bar.
    EXPECT_EQ(a.bar(who), 0.0f);
    EXPECT_EQ(a.count(who, "Dead"), 1);
    // The killing blow fires "Dead" in place of "Hit", so this count stays at 4, yet it does make
    // a sound, which brings the sounds to 5.
    EXPECT_EQ(a.count(who, "Hit"), 4);
    EXPECT_EQ(a.kills_left(), 4);
    EXPECT_EQ(a.sounds(who), 5);
    EXPECT_EQ(arena::count(*a.g, "sound", "Camera"), 0);  // clips play at the camera's position, not on it
    a.g->frames(1);
    EXPECT_EQ(a.health(who), nullptr);
    // The body outlasts its health component: the component is gone after one frame, the object is
    // switched off within five seconds more.
    a.g->seconds(5);
    EXPECT_FALSE(a.g->find(who)->active_self());
}

TEST_P(ArmedHealth, HitsFromFifteenUnitsOrMoreDoNothing) {
    const std::string who = GetParam();
    Armed a(who == "Officer" ? officer({0, 0, 0}) : shooter({0, 0, 0}), {40, 0, 0});
    // Exactly 15 is already too far, so the limit is exclusive; 14.9 below is just inside it.
    a.move_hero({0, 0, 15});
    a.health(who)->EnemyHealth();
    EXPECT_EQ(a.bar(who), 1.0f);
    EXPECT_EQ(a.sounds(who), 0);
    EXPECT_EQ(a.count(who, "Hit"), 0);
    a.move_hero({0, 0, 14.9f});
    a.health(who)->EnemyHealth();
    EXPECT_NEAR(a.bar(who), 0.8f, 1e-6f);
    EXPECT_EQ(a.sounds(who), 1);
}

TEST_P(ArmedHealth, TwoHitsInOneStepOnTheLastFifthKillOnce) {
    const std::string who = GetParam();
    Armed a(who == "Officer" ? officer({0, 0, 0}) : shooter({0, 0, 0}), {40, 0, 0});
    a.move_hero({0, 0, 5});
    for (int i = 0; i < 4; ++i) a.health(who)->EnemyHealth();
    // The pointer is kept across both calls, which is valid because no frame runs between them.
    ShooterHealth* h = a.health(who);
    h->EnemyHealth();
    h->EnemyHealth();  // the component goes only at the end of the frame
    EXPECT_EQ(a.count(who, "Dead"), 1);
    EXPECT_EQ(a.kills_left(), 4);
}

// Each string picks the scene and also serves as the object's name in lookups, so it must match
// the name in the JSON.
INSTANTIATE_TEST_SUITE_P(Kinds, ArmedHealth, testing::Values("Officer", "Shooter"));

struct GiantCase {
    std::string who;
    int hits_to_kill;
};

class ArmedGiant : public testing::TestWithParam<GiantCase> {};

TEST_P(ArmedGiant, InGiantFormTheHeroKillsAnOfficerAtOnceButAShooterStillTakesFive) {
    const GiantCase& c = GetParam();
    Armed a(c.who == "Officer" ? officer({0, 0, 0}) : shooter({0, 0, 0}), {40, 0, 0});
    a.move_hero({0, 0, 5});
    // The flag is static and outlives this game, so it is put back below before later tests in the
    // same process run.
    RuriTransformManager_AR::isRuri = true;
    int hits = 0;
    // The cap of 10 ends the loop if the enemy does not die, and the comparison of hits then fails
    // instead of the test hanging.
    while (a.count(c.who, "Dead") == 0 && hits < 10) {
        a.health(c.who)->EnemyHealth();
        ++hits;
    }
    RuriTransformManager_AR::isRuri = false;
    EXPECT_EQ(hits, c.hits_to_kill);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArmedGiant, testing::Values(GiantCase{"Officer", 1}, GiantCase{"Shooter", 5}));

TEST(ArmedEnemy, BulletsAndBlowsTaggedHitLowerTheBarAndAfterDeathAreIgnored) {
    // The turret stands 6 units ahead and is turned by 180 degrees to face the shooter. The fist
    // is a kinematic trigger parked 8 units to the side, so it touches nothing until a test step
    // moves it.
    Armed a(shooter({0, 0, 0}) + R"J(,
      {"name": "Turret", "position": [0, 1, 6], "rotation": [0, 180, 0],
        "components": [{"type": "WeaponLauncher", "projectile": "bullet_normal", "fire_rate": 0.2, "magazine_size": 100}]},
      {"name": "Fist", "tag": "Hit", "position": [8, 1, 0],
        "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                       {"type": "Collider", "shape": "sphere", "radius": 0.2, "is_trigger": true}]})J",
            {40, 0, 0});
    a.move_hero({0, 0, 12});  // near enough for hits to count
    auto* turret = a.g->find("Turret")->get_component<WeaponLauncher>();
    turret->shoot();
    a.g->seconds(0.5);
    EXPECT_NEAR(a.bar("Shooter"), 0.8f, 1e-6f);  // the bullet struck its body

    // At 0.3 from the axis its centre lies inside the body capsule of radius 0.4.
    a.g->find("Fist")->transform().set_position({0.3f, 1, 0});  // a fist volume enters it
    a.g->frames(2);
    EXPECT_NEAR(a.bar("Shooter"), 0.6f, 1e-6f);

    // The bar stands at 0.6, so the third of these four shots kills and the fourth meets an enemy
    // already dead. The pauses are longer than the turret's 0.2 s fire rate.
    for (int i = 0; i < 4; ++i) {
        a.g->seconds(0.25);
        turret->shoot();
        a.g->seconds(0.3);
    }
    EXPECT_EQ(a.count("Shooter", "Dead"), 1);
    EXPECT_EQ(a.kills_left(), 4);
    const int sounds = a.sounds("Shooter");
    // The fist is taken out and stepped before it returns, so that its second arrival is a new
    // entry into the volume.
    a.g->find("Fist")->transform().set_position({8, 1, 0});
    a.g->frames(2);
    a.g->find("Fist")->transform().set_position({0.3f, 1, 0});
    a.g->frames(2);
    EXPECT_EQ(a.sounds("Shooter"), sounds);
    EXPECT_EQ(a.count("Shooter", "Dead"), 1);
    EXPECT_EQ(a.kills_left(), 4);
}

// ---- the stationary shooter ----

TEST(Shooter, ShootsAtAHeroWithinTwentyUnitsFacingHimAndKeepsItsPoseAfterHeLeaves) {
    Armed a(shooter({0, 0, 0}), {30, 0, 0});
    a.g->seconds(2);
    EXPECT_FALSE(a.g->find("Shooter")->get_component<engine::Animator>()->get_bool("Shoot"));
    EXPECT_TRUE(a.g->events("spawn").empty());

    // The distance is sqrt(100 + 9 + 100), about 14.5, which is within 20. The height of 3 shows
    // that aiming ignores y.
    a.move_hero({10, 3, 10});
    a.g->frames(1);
    EXPECT_TRUE(a.g->find("Shooter")->get_component<engine::Animator>()->get_bool("Shoot"));
    const engine::Transform& t = a.g->find("Shooter")->transform();
    EXPECT_NEAR(glm::distance(t.forward(), glm::normalize(glm::vec3(1, 0, 1))), 0.0f, 1e-4f);  // level with itself
    a.g->seconds(0.9);
    EXPECT_TRUE(a.g->events("spawn").empty());  // each launch comes a second after its frame
    // About 3.1 s have now passed since he came into range. With launches from 1.0 s on and 0.5 s
    // apart, some five are due, and the bounds allow one either way.
    a.g->seconds(2.2);
    const size_t shots = a.g->events("spawn").size();
    EXPECT_GE(shots, 4u);  // every 0.5 s, the launcher's own rate
    EXPECT_LE(shots, 6u);

    a.move_hero({30, 0, 0});
    // Launches already under way come out during this wait, so the count taken afterwards should
    // stay still.
    a.g->seconds(3);
    EXPECT_TRUE(a.g->find("Shooter")->get_component<engine::Animator>()->get_bool("Shoot"));
    const size_t later = a.g->events("spawn").size();
    a.g->seconds(2);
    EXPECT_EQ(a.g->events("spawn").size(), later);
}

TEST(Shooter, DeathDestroysItsGunAndStopsIt) {
    // The hero is in range from the first frame, so a launch may already be pending when the
    // shooter dies.
    Armed a(shooter({0, 0, 0}), {10, 0, 0});
    a.g->find("Shooter")->get_component<EnemyShoot>()->Die();
    a.g->frames(1);
    EXPECT_EQ(a.g->find("Shooter/Gun"), nullptr);
    a.g->seconds(3);
    EXPECT_TRUE(a.g->events("spawn").empty());
    EXPECT_EQ(a.kills_left(), 4);
}

// ---- the officer ----

TEST(Officer, ChasesToItsStopDistanceShowsItsGunAndFiresInItsFiringAnimation) {
    // The hero is about 11.7 units off. At 3.5 units a second the officer cannot arrive within the
    // first second, but has ample time in the six seconds before the next checks.
    Armed a(officer({0, 0, 0}), {10, 0, 6});
    a.g->seconds(1);
    EXPECT_FALSE(a.g->find("Officer/Hand")->active_self());
    a.g->seconds(5);
    auto* officer = a.g->find("Officer")->get_component<ShooterControler>();
    EXPECT_TRUE(officer->canPunch);
    EXPECT_LE(officer->distance, 2.0f);
    EXPECT_TRUE(a.g->find("Officer/Hand")->active_self());
    a.g->seconds(6);
    const auto fires = arena::events(*a.g, "anim", "Officer", "Fire");
    ASSERT_GE(fires.size(), 2u);
    for (size_t i = 1; i < fires.size(); ++i)
        EXPECT_NEAR(fires[i]["g"].get<double>() - fires[i - 1]["g"].get<double>(), 2.0, 0.05) << i;
    // Shots leave only past 60 % of each firing animation (1.2 s long).
    const auto shots = a.g->events("spawn");
    ASSERT_FALSE(shots.empty());
    for (auto& shot : shots) {
        const double at = shot["g"].get<double>();
        double last_fire = -1e9;
        // Events come in trace order, so the last match is the latest "Fire" at or before the
        // shot. The gap must exceed 0.72 s.
        for (auto& f : fires)
            if (f["g"].get<double>() <= at) last_fire = f["g"].get<double>();
        EXPECT_GT(at - last_fire, 0.6 * 1.2) << shot.dump();
    }
    a.move_hero({40, 0, 40});
    a.g->frames(1);
    EXPECT_FALSE(a.g->find("Officer/Hand")->active_self());
}

class OfficerYaw : public testing::TestWithParam<float> {};

TEST_P(OfficerYaw, ReportsItsHeadingAsYaw) {
    Armed a(officer({0, 0, 0}), {40, 0, 0});
    a.g->find("Officer")->transform().set_euler_angles({0, GetParam(), 0});
    a.g->frames(1);
    // The expected yaw is taken from delta_angle, not from the raw heading, so the test follows
    // that helper's convention for 200 and 270 degrees.
    EXPECT_NEAR(a.g->find("Officer")->get_component<engine::Animator>()->get_float("yaw"),
                opponents::heading::delta_angle(0, GetParam()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Headings, OfficerYaw, testing::Values(0.0f, 45.0f, 135.0f, 200.0f, 270.0f));

TEST(Officer, ADeadOfficerStopsWhereHeFellInsteadOfWalkingOn) {
    // After one second he has covered at most 3.5 of the 12 units, so death catches him in
    // mid-chase.
    Armed a(officer({0, 0, 0}), {12, 0, 0});
    a.g->seconds(1);  // chasing the hero
    a.g->find("Officer")->get_component<ShooterControler>()->Die();
    a.g->frames(10);  // slowing down
    const glm::vec3 fell = a.g->find("Officer")->transform().position();
    a.g->seconds(3);
    EXPECT_LT(glm::distance(a.g->find("Officer")->transform().position(), fell), 0.1f);
}

TEST(Officer, DeathHidesItsGunAndTakesItOutFiveSecondsLater) {
    // At 1.5 units the hero is already inside the stop distance, so the gun comes out without a
    // chase.
    Armed a(officer({0, 0, 0}), {1.5f, 0, 0});
    a.g->seconds(1);
    ASSERT_TRUE(a.g->find("Officer/Hand")->active_self());
    a.g->find("Officer")->get_component<ShooterControler>()->Die();
    // No frame has run since Die, so the hand must be hidden and the kill reported within the call
    // itself.
    EXPECT_FALSE(a.g->find("Officer/Hand")->active_self());
    EXPECT_EQ(a.kills_left(), 4);
    // The waits of 4.9 and 0.2 s bracket the five-second removal.
    a.g->seconds(4.9);
    EXPECT_TRUE(a.g->find("Officer")->active_self());
    EXPECT_EQ(arena::count(*a.g, "anim", "Officer", "Fire"), 0);
    a.g->seconds(0.2);
    EXPECT_FALSE(a.g->find("Officer")->active_self());
}

}  // namespace
