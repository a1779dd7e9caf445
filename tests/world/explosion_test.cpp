// The timed area explosion: damage through every receiver, pushes with fall-off, car-part debris.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine/ui.h"
#include "hero/HealthManager.h"
#include "kits/HitPointReceiver.h"
#include "kits/LaserHealth.h"
#include "opponents/FighterEnemy.h"
#include "testkit/testkit.h"

namespace {

// The blast detects Props but not Enemy, so Door can be hit while Masked, well within the radius,
// must not be.
const char* layers = R"({"layers": {"11": "Enemy", "13": "Props"}})";

// A blast at the origin (radius 10, push 1000) among bodies of mass 1 without gravity, car parts,
// damage receivers and things it must leave alone.
std::string blast_scene(const std::string& blast_fields) {
    // The extra fields are spliced in right after DetectLayer, inside the same component object,
    // so they must be empty or start with a comma. Positions are chosen for their distance from
    // the origin: Ball at 5, Rim at exactly 10, Far at 30. Big has its centre at 13, but its
    // 10-long box reaches in to x = -8, inside the sphere.
    return R"({"objects": [
      {"name": "Blast", "components": [{"type": "MyExplosion", "Radius": 10, "pushForce": 1000, "ExplosionDelay": 0.5,
        "DetectLayer": ["Default", "Props"])" + blast_fields + R"(}]},
      {"name": "Ball", "position": [5, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
        {"type": "Collider"}, {"type": "HitPointReceiver"}]},
      {"name": "Rim", "position": [0, 0, 10], "components": [{"type": "Rigidbody", "use_gravity": false},
        {"type": "Collider"}, {"type": "HitPointReceiver"}]},
      {"name": "Big", "position": [-13, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
        {"type": "Collider", "size": [10, 1, 1]}]},
      {"name": "Turned", "position": [0, 4, 5], "rotation": [0, 90, 0], "components": [{"type": "Rigidbody", "use_gravity": false},
        {"type": "Collider"}]},
      {"name": "Door", "tag": "Trafficcarparts", "position": [0, 0, -3], "layer": "Props",
       "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "Collider", "size": [1, 1, 0.2]}]},
      {"name": "LooseDoor", "tag": "Trafficcarparts", "position": [3, 0, 3], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "size": [1, 1, 0.2]}]},
      {"name": "Pillar", "position": [-3, 0, 3], "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "Collider"}]},
      {"name": "Twin", "position": [0, 0, -7], "components": [{"type": "Collider"}, {"type": "Collider", "center": [0, 1, 0]},
        {"type": "HitPointReceiver"}]},
      {"name": "Far", "position": [30, 0, 0], "components": [{"type": "Collider"}, {"type": "HitPointReceiver"}]},
      {"name": "Masked", "layer": "Enemy", "position": [-5, 0, -5], "components": [{"type": "Collider"}, {"type": "HitPointReceiver"}]},
      {"name": "ThugRoot", "tag": "Enemy", "position": [40, 0, 40], "components": [{"type": "HealthManager", "HP": 100}]},
      {"name": "ThugVolume", "position": [-2, 0, -2], "components": [{"type": "Collider", "is_trigger": true},
        {"type": "HitBoxEnemy", "parentobj": "ThugRoot"}]},
      {"name": "Hero", "tag": "Player", "position": [-6, 0, -9]},
      {"name": "Brawler", "position": [6, 0, 6], "components": [{"type": "Collider"}, {"type": "FighterEnemy"}]},
      {"name": "Walker", "position": [6, 0, -6], "components": [{"type": "Collider"}, {"type": "HealthManager", "HP": 100}]},
      {"name": "LaserTarget", "position": [-6, 0, 6], "components": [{"type": "Collider"}, {"type": "LaserHealth"}]},
      {"name": "Canvas", "children": [{"name": "Bar", "components": [{"type": "Image", "fill_amount": 1}]}]},
      {"name": "Gunman", "position": [2, 0, -2], "components": [{"type": "Collider"}, {"type": "Collider", "center": [0, 1, 0]},
        {"type": "ShooterHealth", "Target": "Hero", "HealthBar": "Canvas/Bar"}]}
    ]})";
}

// Each instance is a fresh game with its own blast, so cases do not affect one another. The
// lookups dereference without a check: the named object must still exist and carry the component,
// so do not use them on something the blast has removed.
struct Blast {
    explicit Blast(const std::string& fields = "") : g({{"settings.json", layers}, {"scenes/Main.json", blast_scene(fields)}}) {}
    testkit::Game g;
    engine::Rigidbody& body(const std::string& name) { return *g.find(name)->get_component<engine::Rigidbody>(); }
    int hit_points(const std::string& name) { return g.find(name)->get_component<HitPointReceiver>()->hit_points; }
    // Past the detonation at 0.5 s and the physics step that takes its forces.
    void detonate() { g.seconds(0.6); }
};

// Compares the distance between the two vectors, so the tolerance covers all axes together rather
// than each one alone.
void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance, const char* what) {
    EXPECT_NEAR(glm::distance(got, want), 0.0f, tolerance) << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

TEST(Explosion, ItWaitsForItsDelayThenDetonatesOnceAndRemovesItself) {
    Blast b;
    // Stops just short of the 0.5 s delay, to show that nothing is hurt before it.
    b.g.seconds(0.45);
    EXPECT_TRUE(b.g.find("Blast"));
    EXPECT_EQ(b.hit_points("Ball"), 100);
    // Brings the total to 1.05 s, past twice the delay, so a blast that went off again would have
    // taken Ball to 50 instead of 75.
    b.detonate();
    EXPECT_FALSE(b.g.find("Blast"));
    EXPECT_EQ(b.hit_points("Ball"), 75);
}

TEST(Explosion, EveryColliderInTheSphereIsDamagedOnceThroughEachReceiver) {
    Blast b;
    b.detonate();
    EXPECT_EQ(b.hit_points("Ball"), 75);
    EXPECT_EQ(b.hit_points("Rim"), 75) << "damage does not fall off towards the rim";
    // Each hit costs 25, and Twin has two colliders but one receiver: 100 - 2 * 25 = 50. Damage is
    // counted per collider, not per object.
    EXPECT_EQ(b.hit_points("Twin"), 50) << "two colliders, two hits";
    EXPECT_EQ(b.hit_points("Far"), 100);
    EXPECT_EQ(b.hit_points("Masked"), 100) << "its layer is not detected";
    // ThugRoot stands at (40, 0, 40), far outside the sphere and without a collider, so the damage
    // can reach it only through the parentobj link of ThugVolume.
    EXPECT_EQ(b.g.find("ThugRoot")->get_component<HealthManager>()->hp, 0) << "the hit volume's owner dies";
    // Gunman also has two colliders; each hit takes 0.2 off the full bar, leaving 1 - 2 * 0.2 =
    // 0.6.
    EXPECT_NEAR(b.g.find("Canvas/Bar")->get_component<engine::Image>()->fill_amount(), 0.6f, 1e-5f)
        << "one gun-enemy hit per collider";
    // Victims that a blast does not hurt.
    EXPECT_EQ(b.g.find("Brawler")->get_component<FighterEnemy>()->enemyHealthAmount, 1.0f) << "a melee enemy takes only blows";
    // Walker is about 8.5 from the centre and has a collider, so it is in reach; what it lacks is
    // a HitBoxEnemy to pass the damage on.
    EXPECT_EQ(b.g.find("Walker")->get_component<HealthManager>()->hp, 100) << "hit points go only through a hit volume";
    EXPECT_EQ(b.g.find("LaserTarget")->get_component<LaserHealth>()->health, 100.0f) << "only a beam hurts it";
}

TEST(Explosion, ThePushFallsOffWithDistanceAlongTheChosenDirection) {
    // Ball at 5 of 10: f = 0.5, m = 500 for one 0.02 s step on a mass of 1.
    struct Case {
        const char* direction;
        glm::vec3 ball;
    } cases[] = {{"Forward", {10, 0, 0}}, {"Up", {0, 10, 0}}, {"Forward_Up", {10, 5, 0}}};
    // A new game for each direction, since the blast removes itself after one detonation. In the
    // Forward_Up case the upward part is half the outward one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Blast b(std::string(R"(, "forceDirection": ")") + c.direction + "\"");
        b.detonate();
        expect_near(b.body("Ball").velocity(), c.ball, 0.3f, "ball");
        // At distance 10 of 10 the factor is 1 - 10 / 10 = 0, so no push is left. The spin checked
        // next shows that the torque does not fade to zero with it.
        expect_near(b.body("Rim").velocity(), glm::vec3(0), 1e-4f, "a collider exactly at the radius");
        EXPECT_GT(glm::length(b.body("Rim").angular_velocity()), 0.1f) << "the torque still turns it";
    }
}

TEST(Explosion, ALargeColliderWhoseCentreLiesOutsideIsPulledInwards) {
    Blast b;
    b.detonate();
    // The outward direction is -x, and a negative factor flips it: 1000 * -0.3 * 0.02 = -6 along
    // -x, about +6 on x. The bound of 1 mainly checks the sign.
    EXPECT_GT(b.body("Big").velocity().x, 1.0f);  // f = -0.3 at x = -13: towards the centre
}

TEST(Explosion, TheTorqueTurnsAboutTheHitsForwardAxisTakenInTheBodysOwnFrame) {
    Blast b;
    b.detonate();
    // Normalised because the axis is what matters here, not how fast the body spins.
    expect_near(glm::normalize(b.body("Ball").angular_velocity()), {0, 0, 1}, 1e-3f, "unturned ball");
    // Turned 90 degrees: its forward is world +x, which its own frame carries to world -z.
    expect_near(glm::normalize(b.body("Turned").angular_velocity()), {0, 0, -1}, 1e-3f, "turned body");
}

TEST(Explosion, TheCentreIsOffsetFromTheObject) {
    // Puts the centre right on Ball: distance 0, factor 1, so 1000 * 1 * 0.02 = 20. The expected
    // push still runs along +x, the way from the blast's object to Ball, since centre to Ball has
    // no direction.
    Blast b(R"(, "CenterOffset": [5, 0, 0])");
    b.detonate();
    expect_near(b.body("Ball").velocity(), {20, 0, 0}, 0.5f, "ball at the centre gets the full push");
}

TEST(Explosion, AKinematicCarPartIsSwappedForAFallingTumblingCopyThatGoesFiveSecondsLater) {
    Blast b;
    b.detonate();
    EXPECT_FALSE(b.g.find("Door")->active_self());
    // Held as an ObjectRef because the copy is destroyed during the test: the reference then tests
    // false, where a plain pointer would dangle.
    engine::ObjectRef copy(b.g.find("Door(Clone)"));
    ASSERT_TRUE(copy);
    auto* body = copy->get_component<engine::Rigidbody>();
    EXPECT_FALSE(body->is_kinematic());
    // Door is 3 away on -z, so the factor is 0.7 and a mass of 1 would reach about -14; the bound
    // leaves plenty of room.
    EXPECT_LT(body->velocity().z, -5.0f) << "pushed away from the centre";
    EXPECT_GT(glm::length(body->angular_velocity()), 0.1f);
    const float y = copy->transform().position().y;
    b.g.seconds(1);
    EXPECT_LT(copy->transform().position().y, y - 1.0f) << "falls";
    // The clock is now at 5.6 s, just past the five seconds counted from the blast at 0.5 s. The
    // body pointer must not be used from here on.
    b.g.seconds(4);
    EXPECT_FALSE(copy);
    // One spawn in the whole run: Door is the one part swapped, although LooseDoor has the same
    // tag.
    EXPECT_EQ(b.g.events("spawn").size(), 1u);
}

// The swap needs both the tag and a kinematic body. LooseDoor has the tag alone and Pillar the
// kinematic body alone, both about 4.2 from the centre and so well in reach.
TEST(Explosion, ANonKinematicCarPartIsOnlyPushedAndAKinematicBodyOfAnotherTagIsLeftAlone) {
    Blast b;
    b.detonate();
    EXPECT_TRUE(b.g.find("LooseDoor")->active_self());
    EXPECT_FALSE(b.g.find("LooseDoor(Clone)"));
    EXPECT_GT(glm::length(b.body("LooseDoor").velocity()), 1.0f);
    EXPECT_TRUE(b.g.find("Pillar")->active_self());
    EXPECT_FALSE(b.g.find("Pillar(Clone)"));
    b.g.seconds(1);
    // An exact comparison works because nothing may move Pillar at all, even a second later.
    EXPECT_EQ(b.g.find("Pillar")->transform().position(), glm::vec3(-3, 0, 3));
}

TEST(Explosion, ADirectionOutsideTheThreeStillDamagesAndSwapsButPushesNothing) {
    // A number in place of a direction name, matching none of the three.
    Blast b(R"(, "forceDirection": 7)");
    b.detonate();
    EXPECT_EQ(b.hit_points("Ball"), 75);
    expect_near(b.body("Ball").velocity(), glm::vec3(0), 1e-4f, "ball");
    expect_near(b.body("Ball").angular_velocity(), glm::vec3(0), 1e-4f, "ball spin");
    engine::ObjectRef copy(b.g.find("Door(Clone)"));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(b.g.find("Door")->active_self());
    auto* body = copy->get_component<engine::Rigidbody>();
    EXPECT_FALSE(body->is_kinematic());
    // Gives gravity time to act on the copy, so that falling can be told apart from being pushed:
    // downward speed grows while the horizontal part stays zero.
    b.g.seconds(0.5);
    const glm::vec3 v = body->velocity();
    EXPECT_LT(v.y, -1.0f) << "falls";
    EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), 0.0f, 1e-4f) << "without a push";
    expect_near(body->angular_velocity(), glm::vec3(0), 1e-4f, "without a torque");
    // Without a push the copy still has its five-second life; 6.1 s in total is past its end at
    // about 5.5 s.
    b.g.seconds(5);
    EXPECT_FALSE(copy);
}

// Builds its own small scene because blast_scene already sets Radius and DetectLayer. Crate and
// Blast are both given no position, so they share one spot and a working blast would hit Crate.
TEST(Explosion, BadSettingsAreReportedAndTheBlastHurtsNothing) {
    struct Case {
        const char* fields;
        const char* report;
    } cases[] = {{R"("Radius": 10, "DetectLayer": ["Nowhere"])", "unknown layer \"Nowhere\" in DetectLayer"},
                 {R"("Radius": 0, "DetectLayer": ["Default"])", "Radius must be positive"},
                 {R"("Radius": -3, "DetectLayer": ["Default"])", "Radius must be positive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        testkit::Game g({{"settings.json", layers}, {"scenes/Main.json", std::string(R"({"objects": [
          {"name": "Blast", "components": [{"type": "MyExplosion", "pushForce": 100, )") + c.fields + R"(}]},
          {"name": "Crate", "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider"}, {"type": "HitPointReceiver"}]}
        ]})"}});
        // No delay is set in this scene, so a few frames are enough for the report to be logged
        // and for the blast to be gone.
        g.frames(3);
        EXPECT_TRUE(g.logged(c.report));
        EXPECT_EQ(g.find("Crate")->get_component<HitPointReceiver>()->hit_points, 100);
        EXPECT_EQ(g.find("Crate")->get_component<engine::Rigidbody>()->velocity(), glm::vec3(0));
        EXPECT_FALSE(g.find("Blast"));
    }
}

}  // namespace
