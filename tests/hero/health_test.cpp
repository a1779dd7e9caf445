// Hit points: contact and volume hits, the death after the last hit point, lockouts, bullets,
// giant-form kills, the hero's failure and an enemy's kill reports.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/ui.h"
#include "fixtures.h"
#include "hero/HealthManager.h"
#include "hero/HitBoxEnemy.h"
#include "hero/PositionChecker.h"
#include "hero/RuriTransformManager_AR.h"
#include "missions/Objective.h"
#include "missions/ObjectiveHandler.h"
#include "opponents/FightingPed.h"
#include "runtime/scenario_step.h"

namespace {

// The inside of a JSON array without its brackets, so more objects can follow after a comma. The
// bars under Canvas are the ones fighters() refers to, and ThugBar starts inactive so that a test
// can see a hit show it.
const char* level_flow = R"({"name": "GameController", "tag": "GameController", "components": [
    {"type": "GameManager"}, {"type": "AudioSource"},
    {"type": "GameDialogs_AR", "failedPanel": "Canvas/Failed", "successPanel": "Canvas/Success", "pausedPanel": "Canvas/Paused",
     "RateUsPanel": "Canvas/Rate", "PauseBtn": "Canvas/Pause", "RewardText": "Canvas/Success/Reward"},
    {"type": "ObjectiveHandler", "AllObjectives": ["Objectives"]}]},
  {"name": "Objectives", "components": [{"type": "Level", "All": ["Objectives/Kill"]}],
   "children": [{"name": "Kill", "components": [{"type": "Objective"}]}]},
  {"name": "Canvas", "children": [
    {"name": "Failed", "active": false}, {"name": "Success", "active": false, "children": [{"name": "Reward", "components": [{"type": "Text"}]}]},
    {"name": "Paused", "active": false}, {"name": "Rate", "active": false}, {"name": "Pause"},
    {"name": "HeroBar", "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
    {"name": "ThugBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]})";

// The hero and a street enemy side by side, each with a hit volume, and a fist that hurts.
std::string fighters(const std::string& hero_bar = "\"Canvas/HeroBar/Fill\"", const std::string& sounds = R"(["bodyhit"])",
                     const std::string& volume = R"("is_trigger": true)") {
    // The arguments are raw JSON: hero_bar carries its own quotes so that null can be passed, and
    // `volume` is a whole field of both hit volumes. The thug stands 10 m away and the fist hangs
    // 20 m up, so nothing touches by itself. FightingPed is disabled to keep the thug still, yet
    // the hit code can still find it.
    return std::string(level_flow) + R"(,
  {"name": "Hero", "tag": "Player", "components": [{"type": "Animator", "controller": "hero"},
     {"type": "HealthManager", "HealthBar": )" + hero_bar + R"(, "EnemyTag": "EnemyFist", "HP": 3,
      "clips": )" + sounds + R"(, "gunhitclips": )" + sounds + R"(}],
   "children": [{"name": "Volume", "components": [{"type": "Collider", "size": [1, 2, 1], )" + volume + R"(},
                                                  {"type": "HitBoxEnemy", "parentobj": "Hero"}]}]},
  {"name": "Thug", "tag": "Enemy", "position": [10, 0, 0], "components": [{"type": "Animator", "controller": "street"},
     {"type": "FightingPed", "enabled": false},
     {"type": "HealthManager", "HealthBar": "Canvas/ThugBar/Fill", "EnemyTag": "EnemyFist", "HP": 3,
      "clips": )" + sounds + R"(, "gunhitclips": )" + sounds + R"(}],
   "children": [{"name": "Volume", "components": [{"type": "Collider", "size": [1, 2, 1], )" + volume + R"(},
                                                  {"type": "HitBoxEnemy", "parentobj": "Thug"}]},
                {"name": "Hittransform", "position": [0, 0, -0.5]}]},
  {"name": "Fist", "tag": "Hit", "position": [0, 20, 0], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.1},
                                                             {"type": "damageGiver", "DamageToGive": 1, "HitFx": "spark"}]})";
}

// The template's name gives its copies the path "spark(Clone)", which the effect test looks for.
const char* templates_spark = R"({"name": "spark"})";

// What a street enemy's controller offers the hit code.
const char* street_controller = R"({"parameters": [{"name": "Bodyhit", "type": "trigger"}, {"name": "Dead", "type": "trigger"},
    {"name": "type", "type": "int"}], "default_state": "Firststate", "states": [{"name": "Firststate", "length": 1, "loop": true}]})";

// A bullet flying into a volume, made from a template so that its name is NAME(Clone).
std::string bullet(const std::string& tag) {
    // No name is written here, as the template's file supplies it. Gravity is off so that the
    // bullet keeps the height at which it was aimed.
    return R"({"tag": ")" + tag + R"(", "components": [{"type": "Rigidbody", "use_gravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.1}, {"type": "damageGiver", "DamageToGive": 1}]})";
}

// A level with the two fighters, run at 50 frames a second with mission 0 chosen. Tests hurt a
// fighter in one of two ways: hit() calls OnHit directly, with no physics or lockout in between,
// while shoot() sends a real bullet through the hit volume and so also exercises HitBoxEnemy.
// Results are read from the hit points, the UI objects and the trace events.
struct Ward {
    explicit Ward(const std::string& objects = fighters())
        : g(herotest::files(objects, {{"templates/spark.json", templates_spark},
                                      {"animators/street.json", street_controller},
                                      {"templates/bullet_normal.json", bullet("Hit")},
                                      {"templates/bullet_normal spider.json", bullet("Hit")},
                                      {"templates/bullet_normal 1.json", bullet("Hit")},
                                      {"templates/bullet_big.json", bullet("Hit")},
                                      {"templates/bullet_untagged.json", bullet("Untagged")}}),
            R"({"fps": 50, "mission": 0})") {
        // A kill objective; its kind cannot be written in the scene ("type" names the component there).
        if (engine::GameObject* kill = g.find("Objectives/Kill")) kill->get_component<Objective>()->type = ObjectiveTypes::Kill;
        // The first frame runs only after the objective has its kind, so code that reads it at
        // start-up sees a kill objective.
        g.frames(1);
    }
    // `who` must exist and carry a HealthManager, as neither pointer is checked.
    HealthManager& health(const std::string& who) { return *g.find(who)->get_component<HealthManager>(); }
    engine::Collider& fist() { return *g.find("Fist")->get_component<engine::Collider>(); }
    // A collision made by hand, holding what the physics would report for one touch of the fist.
    // The contact point is fixed at (0.2, 1, 0.4) because the effect test expects the spark there.
    engine::Collision contact_with_fist() {
        engine::Collision c;
        c.collider = &fist();
        c.game_object = g.find("Fist");
        c.contacts.push_back({{0.2f, 1.0f, 0.4f}, {0, 0, -1}, 0.0f});
        return c;
    }
    // Picks the OnHit overload: a Collision for a solid contact, a Collider for a hit volume. The
    // fist is tagged "Hit" while the fighters' EnemyTag is "EnemyFist", so these hits count
    // without a tag match.
    void hit(const std::string& who, bool contact) {
        if (contact) health(who).OnHit(contact_with_fist());
        else health(who).OnHit(fist());
    }
    // Sends a copy of the template into the volume of `who` from 2 m away.
    void shoot(const std::string& name, const std::string& who) {
        // Aims half a metre above the fighter's origin, well inside a volume that reaches 1 m up
        // and down. From z = -2 at 8 m/s, a bullet of radius 0.1 meets the volume's face at -0.5
        // after 1.4 m, about 0.18 s, so tests that wait 0.5 s have seen the strike.
        const glm::vec3 target = g.find(who)->transform().position() + glm::vec3(0, 0.5f, 0);
        engine::GameObject* b = engine::instantiate(engine::Template{name}, target - glm::vec3(0, 0, 2), glm::quat(1, 0, 0, 0));
        b->get_component<engine::Rigidbody>()->set_velocity({0, 0, 8});
    }
    // Counts how often the parameter was set, which tells a second death from the first where the
    // animator's state alone would not.
    int triggers(const std::string& path, const std::string& param) { return herotest::count_events(g, "anim", path, param); }
    testkit::Game g;
};

TEST(HealthManager, TheHitAfterTheLastHitPointRunsTheDeathSequence) {
    for (bool contact : {true, false}) {
        SCOPED_TRACE(contact ? "contact hits" : "volume hits");
        Ward w;
        // Three hits of damage 1 take the hit points from 3 to 0.
        for (int i = 0; i < 3; ++i) w.hit("Hero", contact);
        EXPECT_EQ(w.health("Hero").hp, 0);
        // Reaching zero does not kill yet: the death needs one more hit that finds no points left.
        EXPECT_EQ(w.triggers("Hero", "Dead"), 0);
        EXPECT_EQ(w.triggers("Hero", "Bodyhit"), 3);
        EXPECT_EQ(w.g.find("Canvas/HeroBar/Fill")->get_component<engine::Image>()->fill_amount(), 0.0f);
        w.hit("Hero", contact);
        EXPECT_EQ(w.triggers("Hero", "Dead"), 1);
        EXPECT_EQ(w.triggers("Hero", "Bodyhit"), 3);  // the fatal hit is no body hit
    }
}

TEST(HealthManager, TheHerosDeathFailsTheLevelTwoSecondsLater) {
    Ward w;
    // OnHit without an argument kills at once, even with all 3 hit points left.
    w.health("Hero").OnHit();
    EXPECT_EQ(w.triggers("Hero", "Dead"), 1);
    // 1.9 s and 2.1 s bracket the two-second delay of the failure panel.
    w.g.seconds(1.9);
    EXPECT_FALSE(w.g.find("Canvas/Failed")->active_self());
    w.g.seconds(0.2);
    EXPECT_TRUE(w.g.find("Canvas/Failed")->active_self());
}

TEST(HealthManager, ADeadEnemyHitAgainBeforeItIsRemovedReportsASecondKill) {
    Ward w;
    // The count is set by hand so that each reported kill shows as a drop of one.
    ObjectiveHandler::instance->Enemies = 5;
    for (int i = 0; i < 3; ++i) w.hit("Thug", false);
    EXPECT_EQ(ObjectiveHandler::instance->Enemies, 5);
    w.hit("Thug", false);
    EXPECT_EQ(ObjectiveHandler::instance->Enemies, 4);
    EXPECT_TRUE(w.g.find("Thug")->get_component<FightingPed>()->dead);
    // An ordinary death sets "type" to 2; the giant-form kill further down sets it to 1.
    EXPECT_EQ(w.g.find("Thug")->get_component<engine::Animator>()->get_int("type"), 2);
    w.g.seconds(3.0);
    // The thug is still active 3 s after its death, so this hit finds no points left and runs the
    // death again: the count goes from 4 to 3 and "Dead" fires a second time.
    w.hit("Thug", false);
    EXPECT_EQ(ObjectiveHandler::instance->Enemies, 3);
    EXPECT_EQ(w.triggers("Thug", "Dead"), 2);
    // Only 1.1 s have passed since the second death, so the removal is timed from the first one
    // and not put off.
    w.g.seconds(1.1);  // 4 s after the first death
    EXPECT_FALSE(w.g.find("Thug")->active_self());
}

TEST(HealthManager, AnEnemysHitShowsItsBarForTwoSecondsAndMovesItToItsHitPlace) {
    Ward w;
    w.hit("Thug", true);
    EXPECT_TRUE(w.g.find("Canvas/ThugBar")->active_self());
    // The thug stood at z = 0, and its Hittransform child lies at -0.5.
    EXPECT_NEAR(w.g.find("Thug")->transform().position().z, -0.5f, 1e-5f);
    // One of three points is gone, so the bar shows 2/3.
    EXPECT_NEAR(w.g.find("Canvas/ThugBar/Fill")->get_component<engine::Image>()->fill_amount(), 2.0f / 3.0f, 1e-5f);
    // 1.9 s and 2.1 s after the hit bracket the two seconds for which the bar is shown.
    w.g.seconds(1.9);
    EXPECT_TRUE(w.g.find("Canvas/ThugBar")->active_self());
    w.g.seconds(0.2);
    EXPECT_FALSE(w.g.find("Canvas/ThugBar")->active_self());
}

TEST(HealthManager, AContactHitSpawnsTheHitEffectAtTheContactForHalfASecond) {
    Ward w;
    w.hit("Hero", true);
    // The trace proves that exactly one effect was made, before the object itself is looked up.
    auto spawns = w.g.events("spawn");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]["path"], "spark(Clone)");
    engine::GameObject* fx = w.g.find("spark(Clone)");
    ASSERT_TRUE(fx);
    EXPECT_NEAR(glm::length(fx->transform().position() - glm::vec3(0.2f, 1.0f, 0.4f)), 0.0f, 1e-5f);
    // Forward along the owner's right crossed with the point, up towards the point.
    const glm::vec3 forward = glm::normalize(glm::cross(glm::vec3(1, 0, 0), glm::vec3(0.2f, 1.0f, 0.4f)));
    // For this point the cross product is (0, -0.4, 1), about (0, -0.37, 0.93) once normalized. A
    // dot product of 1 between unit vectors means that they point the same way.
    EXPECT_NEAR(glm::dot(fx->transform().forward(), forward), 1.0f, 1e-4f);
    w.g.seconds(0.6);
    // The one destroy event is the spark's own, gone by 0.6 s.
    EXPECT_EQ(w.g.events("destroy").size(), 1u);
    EXPECT_FALSE(w.g.find("spark(Clone)"));
}

TEST(HealthManager, GiantFormSilencesTheBodyHitOfContactHitsOnly) {
    struct Case {
        bool contact;
        bool giant;
        int bodyhits;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 1}, {false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contact ? "contact" : "volume") + (c.giant ? ", giant" : ""));
        Ward w;
        // The flag is static and shared by all Wards, so each case sets it, false included, and
        // does so after the game is built.
        RuriTransformManager_AR::isRuri = c.giant;
        w.hit("Hero", c.contact);
        EXPECT_EQ(w.triggers("Hero", "Bodyhit"), c.bodyhits);
        // The silenced case still loses its point: giant form drops the animation trigger, not the
        // damage.
        EXPECT_EQ(w.health("Hero").hp, 2);
    }
}

TEST(HealthManager, OnlyTheFirstContactWithinASecondHurts) {
    // At 5 m/s a fist of radius 0.1 meets the hero's box, whose face is at z = 0.5, when its
    // centre reaches 0.6. Fist1 strikes after (1.5 - 0.6) / 5 = 0.18 s, Fist2 after 0.48 s and
    // Fist3 after 1.58 s. Their x positions lie 0.3 apart, more than two radii, so they do not hit
    // each other.
    Ward w(fighters() + R"(,
      {"name": "Fist1", "tag": "EnemyFist", "position": [-0.3, 0, 1.5], "components": [{"type": "Rigidbody", "use_gravity": false},
         {"type": "Collider", "shape": "sphere", "radius": 0.1}, {"type": "damageGiver", "DamageToGive": 1}]},
      {"name": "Fist2", "tag": "EnemyFist", "position": [0, 0, 3.0], "components": [{"type": "Rigidbody", "use_gravity": false},
         {"type": "Collider", "shape": "sphere", "radius": 0.1}, {"type": "damageGiver", "DamageToGive": 1}]},
      {"name": "Fist3", "tag": "EnemyFist", "position": [0.3, 0, 8.5], "components": [{"type": "Rigidbody", "use_gravity": false},
         {"type": "Collider", "shape": "sphere", "radius": 0.1}, {"type": "damageGiver", "DamageToGive": 1}]})");
    // The scene gives the hero only a trigger volume, which makes no contacts, so without this box
    // the fists would pass through.
    w.g.find("Hero")->add_component<engine::Collider>();  // the hero's own solid shape, a unit box
    for (const char* fist : {"Fist1", "Fist2", "Fist3"}) w.g.find(fist)->get_component<engine::Rigidbody>()->set_velocity({0, 0, -5});
    w.g.seconds(1.0);  // the first two have struck, 0.3 s apart
    EXPECT_EQ(w.health("Hero").hp, 2);
    // The lockout began at about 0.18 s and lasts a second, so it still holds at 1.0 s.
    EXPECT_TRUE(w.health("Hero").Took);
    w.g.seconds(1.0);  // the third strikes after the lockout
    EXPECT_EQ(w.health("Hero").hp, 1);
}

TEST(HitBoxEnemy, ItsCollisionPathTakesOnlyTheThreeBulletsTaggedHit) {
    struct Case {
        const char* bullet;
        bool hurts;
    } cases[] = {{"bullet_normal", true}, {"bullet_normal spider", true}, {"bullet_normal 1", true},
                 {"bullet_big", false},   {"bullet_untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullet);
        // The volumes are made solid here, so a bullet arrives through the collision path instead
        // of the trigger path.
        Ward w(fighters("\"Canvas/HeroBar/Fill\"", R"(["bodyhit"])", R"("is_trigger": false)"));
        w.shoot(c.bullet, "Thug");
        w.g.seconds(0.5);
        // An accepted bullet takes one of the thug's 3 points; a refused one leaves them all.
        EXPECT_EQ(w.health("Thug").hp, c.hurts ? 2 : 3);
        // resetanim is true while the volume is ready. An accepted hit clears it, and half a
        // second later the lockout has not run out; a refused bullet must not start one.
        EXPECT_EQ(w.g.find("Thug/Volume")->get_component<HitBoxEnemy>()->resetanim, !c.hurts);
    }
}

TEST(HitBoxEnemy, AVolumeTakesOneHitPerOneAndAHalfSeconds) {
    Ward w;
    w.shoot("bullet_big", "Hero");  // any name through the trigger
    w.g.seconds(0.5);
    EXPECT_EQ(w.health("Hero").hp, 2);
    // This bullet strikes half a second after the first, inside the lockout, and costs nothing.
    w.shoot("bullet_big", "Hero");
    w.g.seconds(0.5);
    EXPECT_EQ(w.health("Hero").hp, 2);
    w.g.seconds(0.6);  // 1.6 s after the first
    // Fired 1.6 s after the first shot over the same distance, it strikes 1.6 s after the first
    // strike, just past the lockout.
    w.shoot("bullet_big", "Hero");
    w.g.seconds(0.5);
    EXPECT_EQ(w.health("Hero").hp, 1);
}

TEST(HitBoxEnemy, InGiantFormAnAcceptedHitKillsAnEnemyButNotTheHero) {
    Ward w;
    ObjectiveHandler::instance->Enemies = 5;
    // Set after the Ward is built and before the shots, as the flag is consulted when a hit is
    // accepted.
    RuriTransformManager_AR::isRuri = true;
    w.shoot("bullet_big", "Thug");
    w.shoot("bullet_big", "Hero");
    w.g.seconds(0.5);
    // A normal bullet would leave the thug at 2; here a single hit empties all 3 points and
    // reports the kill.
    EXPECT_EQ(w.health("Thug").hp, 0);
    EXPECT_EQ(w.triggers("Thug", "Dead"), 1);
    EXPECT_EQ(w.g.find("Thug")->get_component<engine::Animator>()->get_int("type"), 1);
    EXPECT_EQ(ObjectiveHandler::instance->Enemies, 4);
    // The same kind of bullet costs the hero just its one point of damage.
    EXPECT_EQ(w.health("Hero").hp, 2);
    EXPECT_EQ(w.triggers("Hero", "Dead"), 0);
    // Called directly, ondamage kills the hero as well, from 2 points to 0 in one call.
    w.g.find("Hero/Volume")->get_component<HitBoxEnemy>()->ondamage();
    EXPECT_EQ(w.health("Hero").hp, 0);
    EXPECT_EQ(w.triggers("Hero", "Dead"), 1);
}

// The game's bullet fired along +x at a body like the hero's: a solid capsule with its hit
// points, inside a wider hit volume; optionally a street enemy's hit volume stands in the way.
struct Shot {
    // volume_ready says whether the hero's volume can take a hit or starts locked out.
    // thug_in_the_way puts an enemy at x = 3, halfway along the bullet's path to the hero at x =
    // 6. Both have EnemyTag "Hit".
    explicit Shot(bool volume_ready, bool thug_in_the_way)
        : g(herotest::files(std::string(R"({"name": "Hero", "tag": "Player", "position": [6, 0, 0], "components": [
                   {"type": "Rigidbody", "is_kinematic": true},
                   {"type": "Collider", "shape": "capsule", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
                   {"type": "HealthManager", "EnemyTag": "Hit", "HP": 10}],
                 "children": [{"name": "Volume", "components": [{"type": "Collider", "size": [1.2, 1.7, 1.2], "center": [0, 0.9, 0], "is_trigger": true},
                                                               {"type": "HitBoxEnemy", "parentobj": "Hero"}]}]})") +
                                (thug_in_the_way ? R"(, {"name": "Thug", "tag": "Enemy", "position": [3, 0, 0], "components": [
                   {"type": "FightingPed", "enabled": false}, {"type": "HealthManager", "EnemyTag": "Hit", "HP": 4}],
                 "children": [{"name": "Volume", "components": [{"type": "Collider", "size": [0.6, 1.7, 0.6], "center": [0, 0.9, 0], "is_trigger": true},
                                                               {"type": "HitBoxEnemy", "parentobj": "Thug"}]}]})"
                                                 : ""),
                            {{"templates/bullet_normal.json", herotest::source_file("content/templates/bullet_normal.json")}}),
            herotest::one_step_per_frame) {
        g.frames(1);
        // Written after the first frame, so start-up code cannot overwrite the state under test.
        g.find("Hero/Volume")->get_component<HitBoxEnemy>()->resetanim = volume_ready;
        // A quarter turn about y points the bullet's forward from +z to +x, towards the hero. At 1
        // m up it is level with both the volumes and the capsule.
        engine::instantiate(engine::Template{"bullet_normal"}, {0, 1, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        g.seconds(0.5);
    }
    int hp(const std::string& who) { return g.find(who)->get_component<HealthManager>()->hp; }
    testkit::Game g;
};

TEST(Projectile, ABulletThatHasStruckIsSpent) {
    struct Case {
        const char* what;
        bool volume_ready, thug_in_the_way;
        int hero_hp, thug_hp;
    } cases[] = {{"into the hero's volume and body in one step", true, false, 8, 0},
                 {"into a locked-out volume: the body takes it", false, false, 8, 0},
                 {"through a street enemy's volume first", true, true, 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shot s(c.volume_ready, c.thug_in_the_way);
        EXPECT_EQ(s.hp("Hero"), c.hero_hp);
        // Without a thug in the scene there is nothing to look up, and the 0 in the table is just
        // a filler.
        if (c.thug_in_the_way) {
            EXPECT_EQ(s.hp("Thug"), c.thug_hp);
        }
        // Exactly one destroy event: the bullet is removed by its strike, and not a second time.
        EXPECT_EQ(s.g.events("destroy").size(), 1u);
    }
}

TEST(HealthManager, AHeroWithoutABarAndWithoutSoundsTakesHitsAndDies) {
    Ward w(fighters("null", "[]"));
    // Contact and volume hits alternate, so both paths run without a bar or sounds. Three hits use
    // up the points and the fourth kills.
    for (int i = 0; i < 4; ++i) w.hit("Hero", i % 2 == 0);
    EXPECT_EQ(w.triggers("Hero", "Dead"), 1);
    EXPECT_TRUE(w.g.events("sound").empty());
}

TEST(HealthManager, AnEnemyWithoutItsHitPlaceOrBarIsReportedOnce) {
    Ward w(fighters() + R"(,
      {"name": "Loner", "tag": "Enemy", "components": [{"type": "Animator", "controller": "hero"},
         {"type": "HealthManager", "HealthBar": null, "EnemyTag": "EnemyFist", "HP": 3}]})");
    // The Loner has no Hittransform child, no bar and no FightingPed, so each hit meets something
    // absent; each lack must still be logged a single time.
    for (int i = 0; i < 5; ++i) w.hit("Loner", true);
    EXPECT_EQ(herotest::count_logged(w.g, "\"Hittransform\""), 1);
    EXPECT_EQ(herotest::count_logged(w.g, "HealthBar is not set"), 1);
    EXPECT_EQ(herotest::count_logged(w.g, "no FightingPed"), 1);
    // Hits one to three use up the 3 points; the fourth and the fifth each run the death.
    EXPECT_EQ(w.triggers("Loner", "Dead"), 2);
}

TEST(PositionChecker, ItLogsWhetherTheTwoFaceEachOther) {
    struct Case {
        float target_z;
        float target_yaw;
        std::vector<std::string> lines;
    } cases[] = {{3, 180, {"Player is facing", "enemy is facing"}},
                 {3, 0, {"Player is facing", "enemy is not facing"}},
                 {-3, 0, {"player is not facing"}}};
    for (const Case& c : cases) {
        // The hero stands unrotated at the origin and looks along +z. A target at z = 3 is in
        // front of it, and a yaw of 180 turns that target to look back; a target at z = -3 is
        // behind.
        Ward w(std::string(level_flow) + R"(, {"name": "Hero", "components": [{"type": "PositionChecker", "target": "Target"}]},
              {"name": "Target", "position": [0, 0, )" + std::to_string(c.target_z) + R"(], "rotation": [0, )" +
               std::to_string(c.target_yaw) + ", 0]}");
        w.g.frames(1);
        for (auto& line : c.lines) EXPECT_TRUE(w.g.logged(line)) << line;
        // With the hero looking along +z, getfacing comes out as the target's z: positive in
        // front, negative behind.
        EXPECT_NEAR(PositionChecker::getfacing(w.g.find("Hero")->transform(), w.g.find("Target")->transform()), c.target_z, 1e-4f);
    }
}

// A page's or a scenario's set of the hit points shows on the bar at once; HP is at least 1.
TEST(HealthManager, ASetOfTheHitPointsShowsOnTheBar) {
    Ward w;
    engine::Image& bar = *w.g.find("Canvas/HeroBar/Fill")->get_component<engine::Image>();
    struct Case {
        const char* field;
        int value;
        float fill;  // -1: refused
    };
    // The cases build on each other. The hero starts with 3 points, so HP 6 gives 3/6 = 0.5; hp 2
    // then gives 2/6; the refused HP 0 changes nothing; and hp 6 fills the bar with 6/6.
    for (const Case& c : {Case{"HP", 6, 0.5f}, Case{"hp", 2, 1 / 3.0f}, Case{"HP", 0, -1}, Case{"hp", 6, 1}}) {
        const float before = bar.fill_amount();
        engine::ScenarioStep step;
        // set() checks the value and fills `step`, returning an empty string or the reason for a
        // refusal. Nothing changes in the game until the step is applied.
        const std::string why = engine::ScenarioStep::set(0, "Hero", "HealthManager", 0, c.field, c.value, step);
        if (c.fill < 0) {
            // The refusal must name the accepted range, and the bar must stay as it was.
            EXPECT_NE(why.find("takes 1..100000"), std::string::npos) << c.field << " " << c.value << ": " << why;
            EXPECT_EQ(bar.fill_amount(), before);
            continue;
        }
        ASSERT_EQ(why, "") << c.field;
        step.apply(w.g.rt());
        // No frame runs between apply() and this check, so the bar must be updated by the set
        // itself.
        EXPECT_FLOAT_EQ(bar.fill_amount(), c.fill) << c.field << " " << c.value;
    }
}

}  // namespace
