// The City's streets around the gangster fights: the hero kicks a parked car away, touches off
// a gas cylinder, knocks a bin over; wrecks catch fire; thugs drop into the park and fight; the
// precinct's officers patrol and shoot; the view distance follows the streets; the movers move.
// The hero is set down where each test needs him, then acts through the buttons and the stick.
#include <gtest/gtest.h>

#include <set>

#include "city_play.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "hero/HealthManager.h"
#include "opponents/FightingPed.h"
#include "world/Change_Color.h"

namespace {

// The hero in play, set down at `at` facing the yaw `facing` (degrees), with the camera behind him.
void place_hero(city::Run& run, glm::vec3 at, float facing = 0.0f) {
    // The level is started only when the hero is not yet showing, so a test may call tap_play
    // itself, let the level run for a while and then place him without starting anything again.
    if (!run.shown("Player")) run.tap_play();
    run.hero().transform().set_position(at);
    run.hero().transform().set_euler_angles({0, facing, 0});
    // The camera goes 6 units back along the hero's forward and 2 up, so forward must be read
    // after the yaw is set. For a hero at (0, 0.9, 0) with yaw 0, forward is +z and the camera
    // lands at (0, 2.9, -6).
    run.g->find("Level/Main Camera")->transform().set_position(at + glm::vec3(0, 2, 0) - run.hero().transform().forward() * 6.0f);
    // A condition that stays false makes watch_until run out its whole time, here 0.3 s, in which
    // the scene reacts to the jump. The tests below use the same form as a plain wait.
    run.watch_until([] { return false; }, 0.3);
}

// The number comes from the recorded events of kind ev whose field key equals value, so it also
// finds things that have since left the scene.
size_t count(const testkit::Game& g, const std::string& ev, const std::string& key, const std::string& value) {
    return g.events(ev, {{key, value}}).size();
}

// Goes by the animator's current state, so it is true only while the straight kick itself is
// playing; a side kick or a tap that had no effect reads as false.
bool kicking(city::Run& run) { return run.hero().get_component<engine::Animator>()->current_state_info().is_name("KB_p_MidKickStraight_R"); }

// The kick is started first and the stick pushed afterwards, so the hero is carried into the car
// while the kick still plays. The checks then follow the car through the explosion, the throw and
// its removal.
TEST(CityStreets, AStraightKickRunIntoAParkedCarBlowsItAwayInPiecesAndTheCarIsGoneTwoSecondsLater) {
    city::Run run(1);
    engine::GameObject* car = run.g->find("Traffic/ParkedSedan1");
    // Five units short of the car on z with yaw 0, so the car lies straight ahead and there is
    // room between them when the kick starts.
    place_hero(run, car->transform().position() + glm::vec3(0, 1.1f, -5.0f));
    // The controller's kick is a straight kick or a side kick; only the straight one moves cars.
    for (int attempt = 0; attempt < 10 && !kicking(run); ++attempt) {
        // Each attempt waits up to 3 s for Idle, so a side kick from the attempt before has ended
        // before Kick is tapped again. The 0.2 s after the tap lets the new state show up for the
        // loop's check.
        run.watch_until([&] { return run.hero().get_component<engine::Animator>()->current_state_info().is_name("Idle"); }, 3);
        run.tap("Level/Canvas/Controls/Kick");
        run.watch_until([] { return false; }, 0.2);
    }
    // Ten attempts may all have given side kicks; stop here then, since the rest would be testing
    // a walk into the car.
    ASSERT_TRUE(kicking(run));
    // The last callback holds the stick forward while the wait runs. It ends at the first
    // explosion or after 1 s, and the count below tells which.
    run.play_until([&] { return count(*run.g, "spawn", "path", "world_explosion_car(Clone)") > 0; }, 1.0,
                   [&] { run.stick({0, 1}); });
    run.stick({0, 0});
    // Exactly one: touching the car over several frames of the same kick must not set off a second
    // explosion or a second sound.
    EXPECT_EQ(count(*run.g, "spawn", "path", "world_explosion_car(Clone)"), 1u);
    EXPECT_EQ(count(*run.g, "sound", "clip", "world_car_explosion"), 1u);
    run.watch_until([] { return false; }, 0.3);
    // With yaw 0 the hero faces +z, so a positive z velocity means away from him. The 0.3 s before
    // this lets the push show in the body's speed.
    EXPECT_GT(car->get_component<engine::Rigidbody>()->velocity().z, 5.0f) << "thrown the way the hero faces";
    EXPECT_FALSE(car->find_child("Model/Body/Hood")->active_self()) << "its parts fly off as debris";
    // The flying hood is a separate object: the car's own hood is switched off and a clone appears
    // in the scene.
    EXPECT_TRUE(run.g->find("Hood(Clone)"));
    // Together with the 0.3 s above this makes 2.3 s since the explosion, just past the two
    // seconds the car is given.
    run.watch_until([] { return false; }, 2.0);
    EXPECT_FALSE(car->active_self());
    EXPECT_TRUE(run.g->find("Traffic/ParkedSedan2")->active_self()) << "only the kicked car goes";
}

// The counterpart of the kick test: the same car, the same start and the same push on the stick,
// but Kick is never tapped, so contact alone must not set the car off.
TEST(CityStreets, ACarTheHeroOnlyWalksIntoStaysWhereItIs) {
    city::Run run(1);
    engine::GameObject* car = run.g->find("Traffic/ParkedSedan1");
    place_hero(run, car->transform().position() + glm::vec3(0, 1.1f, -5.0f));
    run.play_until([] { return false; }, 1.5, [&] { run.stick({0, 1}); });
    // One more second with no new input, so that an explosion that came late would still be
    // caught.
    run.watch_until([] { return false; }, 1.0);
    EXPECT_EQ(count(*run.g, "spawn", "path", "world_explosion_car(Clone)"), 0u);
    EXPECT_TRUE(car->active_self());
    EXPECT_TRUE(car->find_child("Model/Body/Hood")->active_self());
}

TEST(CityStreets, AGasCylinderTheHeroRunsIntoExplodesAndIsGoneHalfASecondLater) {
    city::Run run(1);
    engine::GameObject* cylinder = run.g->find("StreetProps/GasCylinder1");
    place_hero(run, cylinder->transform().position() + glm::vec3(0, 0.9f, -3.0f));
    // Asserted, since the half second below is measured from the moment this wait sees the
    // explosion.
    ASSERT_TRUE(run.play_until([&] { return count(*run.g, "spawn", "path", "world_explosion_prop(Clone)") > 0; }, 2.0,
                               [&] { run.stick({0, 1}); }));
    run.stick({0, 0});
    EXPECT_EQ(count(*run.g, "sound", "clip", "world_explosion"), 1u);
    // Still there when the explosion appears and gone 0.6 s later: the two checks together show
    // that the removal is delayed and not immediate.
    EXPECT_TRUE(cylinder->active_self());
    run.watch_until([] { return false; }, 0.6);
    EXPECT_FALSE(cylinder->active_self());
}

TEST(CityStreets, TheControllersKickKnocksABinLooseAndItClatters) {
    city::Run run(1);
    engine::GameObject* bin = run.g->find("StreetProps/TrashBin1");
    // The hero stands 0.8 to the -x side of the bin, and yaw 90 turns his forward from +z to +x,
    // towards it.
    place_hero(run, bin->transform().position() + glm::vec3(-0.8f, 0.9f, 0), 90);
    auto* body = bin->get_component<engine::Rigidbody>();
    // A kinematic body is not moved by forces, so the bin stands firm until something frees it;
    // the check after the kick expects this flag to have been cleared.
    ASSERT_TRUE(body->is_kinematic());
    const glm::vec3 before = bin->transform().position();
    run.tap("Level/Canvas/Controls/Kick");
    run.watch_until([] { return false; }, 1.0);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_GT(glm::distance(bin->transform().position(), before), 0.1f);
    // Matched by the object that made the sound and not by clip. At least one, since the number of
    // knocks depends on how the bin tumbles.
    EXPECT_GE(count(*run.g, "sound", "path", "StreetProps/TrashBin1"), 1u);
}

TEST(CityStreets, AWreckSmouldersForSixSecondsThenBurnsTowardsItsCharredColour) {
    city::Run run(1);
    auto* fade = run.g->find("Traffic/BurningWreck1")->get_component<Change_Color>();
    auto* paint = run.g->find("Traffic/BurningWreck1")->get_component<engine::Renderer>();
    // Taken by value before the burning starts; the material's colour changes later, and a
    // reference would change with it.
    const engine::Color fresh = paint->materials[0]->color;
    // The level is not started in this test. The waits bracket the six seconds: nothing at 5.5 s,
    // burning by 6.5 s at the latest.
    run.watch_until([] { return false; }, 5.5);
    EXPECT_FALSE(fade->isDestroy);
    run.watch_until([&] { return fade->isDestroy; }, 1.0);
    ASSERT_TRUE(fade->isDestroy);
    run.watch_until([] { return false; }, 20);
    const engine::Color now = paint->materials[0]->color;
    // The red channel stands for the whole colour: it must drop by more than 0.2 and end within
    // 0.05 of the charred one, so a fade that stops halfway fails.
    EXPECT_LT(now.r, fresh.r - 0.2f);
    EXPECT_NEAR(now.r, fade->DestroyedColor.r, 0.05f);
    EXPECT_FALSE(run.g->find("Traffic/BurningWreck2")->get_component<Change_Color>() == fade);
}

// ---- the park's thugs ----

std::vector<engine::GameObject*> thugs() {
    // Enemies are picked by tag and then by name, which leaves out the gangster and others sharing
    // the tag. The list is built anew on each call, so a wait condition that calls it sees thugs
    // as they arrive.
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* e : engine::find_all_with_tag("Enemy"))
        if (e->name() == "Thug") out.push_back(e);
    return out;
}

TEST(CityPark, ThugsDropInEveryTwentySecondsUntilTwoStandBesideTheGangsterAndLandOnTheirFeet) {
    city::Run run(1);
    run.tap_play();
    // The wait ends as soon as the first thug exists, which is what lets the height check below
    // find him still in the air.
    run.watch_until([&] { return thugs().size() == 1; }, 21);
    ASSERT_EQ(thugs().size(), 1u);
    engine::GameObject* first = thugs()[0];
    const glm::vec3 spawner = run.g->find("Park/ThugSpawner")->transform().position();
    EXPECT_GT(first->transform().position().y, 15.0f) << "dropped from above";
    run.watch_until([] { return false; }, 3);
    EXPECT_NEAR(first->transform().position().y, 0.0f, 0.05f);
    // Each axis is checked by itself, so the landing area is a square of 12 by 12 units centred on
    // the spawner.
    EXPECT_LE(std::abs(first->transform().position().x - spawner.x), 6.0f);
    EXPECT_LE(std::abs(first->transform().position().z - spawner.z), 6.0f);
    // Once down he is no longer a falling body: physics has let go of him and his agent stands on
    // the navigation mesh.
    EXPECT_TRUE(first->get_component<engine::Rigidbody>()->is_kinematic());
    EXPECT_TRUE(first->get_component<engine::NavMeshAgent>()->is_on_nav_mesh());
    const float size = first->transform().lossy_scale().x;
    // Sizes run from 0.5 to 1.9; the 1e-4 on both ends allows for float rounding in the scale.
    EXPECT_GE(size, 0.5f - 1e-4f);
    EXPECT_LE(size, 1.9f + 1e-4f);
    // With drops about 20 s apart the second comes near 40 s and a third would be due near 60 s.
    // This check falls at about 63 s, so a count of two shows the cap at work and not just a short
    // wait.
    run.watch_until([] { return false; }, 40);
    EXPECT_EQ(thugs().size(), 2u) << "the gangster and two thugs make the park's cap of three";
    EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

TEST(CityPark, ALandedThugChasesTheHeroAndTheControllersKicksPutHimDownWithoutComplaint) {
    city::Run run(1);
    run.tap_play();
    run.watch_until([&] { return thugs().size() == 1; }, 21);
    run.watch_until([] { return false; }, 3);
    engine::GameObject* thug = thugs()[0];
    const engine::ObjectRef ref(thug);
    // Eight units back on z with yaw 0, so the thug is in front of the hero and has over five
    // units to cover before the 2.5 checked below.
    place_hero(run, thug->transform().position() + glm::vec3(0, 0.9f, -8.0f));
    auto* hero_health = run.hero().get_component<HealthManager>();
    const int hero_hp = hero_health->hp;
    ASSERT_TRUE(run.watch_until([&] { return run.ground_distance(ref->transform().position()) < 2.5f; }, 6)) << "he comes for the hero";
    auto* ped = thug->get_component<FightingPed>();
    // Thugs come in sizes; the hero's kick reaches one he stands against.
    const float against = 0.35f + 0.35f * thug->transform().lossy_scale().x + 0.15f;
    // The standing distance grows with the thug: 0.675 at scale 0.5, 0.85 at scale 1 and 1.165 at
    // scale 1.9. A fixed distance would not suit both ends of that range.
    ASSERT_TRUE(run.attack_until("Level/Canvas/Controls/Kick", thug, against, [&] { return ped->dead; }, 30, 0.8));
    EXPECT_LT(hero_health->hp, hero_hp) << "he hit back";
    // A beaten thug stays for a while before he is switched off. The reference still resolves
    // afterwards, so he is made inactive and not destroyed.
    run.watch_until([] { return false; }, 4.5);
    EXPECT_FALSE(ref->active_self());
    EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

// ---- the precinct ----

TEST(CityPrecinct, OfficersWalkTheirBeatWhileTheHeroIsFarAndComeToShootHimWhenHeIsNear) {
    city::Run run(1);
    run.tap_play();
    engine::GameObject* officer = run.g->find("Precinct/Officer1");
    const glm::vec3 start = officer->transform().position();
    // The distance below is measured straight from his starting point, so it depends on where his
    // beat has taken him after these 8 s. No bullet may have appeared in that time.
    run.watch_until([] { return false; }, 8);
    EXPECT_GT(glm::distance(officer->transform().position(), start), 10.0f) << "on his beat";
    EXPECT_EQ(count(*run.g, "spawn", "path", "bullet_normal(Clone)"), 0u);

    place_hero(run, {36, 0.9f, 0}, 90);  // west of the precinct, in the open
    auto* hero_health = run.hero().get_component<HealthManager>();
    ASSERT_TRUE(run.watch_until([&] { return run.shown("Precinct/Officer1/Hand"); }, 15)) << "he came with his gun";
    EXPECT_LT(run.ground_distance(officer->transform().position()), 3.0f);
    ASSERT_TRUE(run.watch_until([&] { return count(*run.g, "spawn", "path", "bullet_normal(Clone)") > 0; }, 5));
    // The bullet is seen when it spawns, so the hit needs up to 3 s more. Health is compared with
    // the full value HP, which requires that nothing has hurt the hero earlier.
    run.watch_until([&] { return hero_health->hp < hero_health->HP; }, 3);
    EXPECT_LT(hero_health->hp, hero_health->HP);
}

TEST(CityPrecinct, TheGateShooterPacesHisBeatAndTheRoofShooterHoldsHisPost) {
    city::Run run(1);
    run.tap_play();
    engine::GameObject* gate = run.g->find("Precinct/GateShooter");
    engine::GameObject* roof = run.g->find("Precinct/RoofShooter");
    const glm::vec3 roof_post = roof->transform().position();
    // Both start far outside the street, so the first sample replaces them and they then hold the
    // furthest x reached on each side.
    float west = 1e9f, east = -1e9f;
    // The callback samples the gate shooter throughout the 25 s and leaves the stick alone, so the
    // hero does not walk over and disturb the beat.
    run.play_until([] { return false; }, 25, [&] {
        west = std::min(west, gate->transform().position().x);
        east = std::max(east, gate->transform().position().x);
    });
    // Reaching below 45 and above 57 means a beat more than 12 units long.
    EXPECT_LT(west, 45.0f);
    EXPECT_GT(east, 57.0f);
    // Compared exactly: the roof shooter may not drift at all, not even by a rounding step.
    EXPECT_EQ(roof->transform().position(), roof_post);
}

// ---- views and movers ----

struct ZoneCase {
    const char* zone;
    float far_clip;
};

class CityViewZone : public testing::TestWithParam<ZoneCase> {};

TEST_P(CityViewZone, EnteringAStreetSetsTheCamerasViewDistance) {
    city::Run run(1);
    const ZoneCase& c = GetParam();
    // The hero is set 1.1 below the zone's own position, and the wait inside place_hero gives the
    // zone time to notice him.
    place_hero(run, run.g->find(std::string("ViewZones/") + c.zone)->transform().position() + glm::vec3(0, -1.1f, 0));
    EXPECT_EQ(run.g->find("Level/Main Camera")->get_component<engine::Camera>()->far_clip, c.far_clip);
}

INSTANTIATE_TEST_SUITE_P(Zones, CityViewZone,
                         testing::Values(ZoneCase{"Alley", 50}, ZoneCase{"HarbourStreet", 100}, ZoneCase{"Avenue", 100}),
                         [](const auto& info) { return std::string(info.param.zone); });

TEST(CityViewZones, LeavingTheAlleyForTheHarbourStreetOpensTheViewAgain) {
    city::Run run(1);
    // Yaw 180 turns forward to -z, so pushing the stick forward walks him down from z 40 and out
    // of the alley. The 50 checked first proves he was inside it; without that, 100 could simply
    // be a value left unchanged.
    place_hero(run, {-40, 0.9f, 40}, 180);
    EXPECT_EQ(run.g->find("Level/Main Camera")->get_component<engine::Camera>()->far_clip, 50.0f);
    run.play_until([] { return false; }, 2.0, [&] { run.stick({0, 1}); });
    EXPECT_EQ(run.g->find("Level/Main Camera")->get_component<engine::Camera>()->far_clip, 100.0f);
}

struct Mover {
    const char* path;
    bool moves;  // false: it turns
};

class CityMover : public testing::TestWithParam<Mover> {};

// Runs without starting the level, so the movers are expected to go by themselves.
TEST_P(CityMover, KeepsMovingThroughTheLevel) {
    city::Run run(1);
    engine::GameObject* o = run.g->find(GetParam().path);
    ASSERT_TRUE(o);
    // Three waits of 0.25, 0.35 and 0.45 s, and each must show a change, so a mover that stops
    // after its first stretch fails.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at = o->transform().position();
        const glm::quat turned = o->transform().rotation();
        run.watch_until([] { return false; }, 0.25 + 0.1 * i);
        // The dot product of two unit quaternions is 1 for the same orientation and falls as they
        // part; abs is needed because q and -q are the same rotation. The limit corresponds to a
        // turn of about 0.05 degrees.
        if (GetParam().moves) EXPECT_GT(glm::distance(o->transform().position(), at), 1e-3f);
        else EXPECT_LT(std::abs(glm::dot(o->transform().rotation(), turned)), 1.0f - 1e-7f);
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, CityMover,
                         testing::Values(Mover{"Roadworks/PlateCompactor", true}, Mover{"Roadworks/Jackhammer", true},
                                         Mover{"Facades/WindowCleanerGondola", true}, Mover{"Park/OrbitCamera", true},
                                         Mover{"Facades/TowerClock/MinuteHand", false}, Mover{"Precinct/RoofBeacon", false},
                                         Mover{"Facades/ShowroomTurntable", false}, Mover{"Park/Fountain/Statue", false}),
                         [](const auto& info) {
                             // Test names may not contain slashes, so only the last part is kept:
                             // "Facades/TowerClock/MinuteHand" becomes "MinuteHand". The last
                             // parts must therefore differ between the movers listed.
                             std::string n = info.param.path;
                             return n.substr(n.rfind('/') + 1);
                         });

TEST(CityMovers, TheNeonSignCyclesThroughItsSheet) {
    city::Run run(1);
    auto* sign = run.g->find("Facades/NeonSign")->get_component<engine::Renderer>();
    std::set<float> columns;
    // The set keeps each distinct horizontal offset once, so four entries mean four columns seen.
    // The 1.5 s must cover a full cycle, and an offset in between, as from smooth scrolling, would
    // raise the count.
    run.play_until([] { return false; }, 1.5, [&] { columns.insert(sign->materials[0]->texture_offset().x); });
    EXPECT_EQ(columns.size(), 4u);
}

}  // namespace
