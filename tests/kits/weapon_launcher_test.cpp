// The weapon kit: a launcher that shoots once on request within its fire rate and magazine, and
// the projectiles it makes, which fly straight, hurt hit-point receivers and go on impact.
#include <gtest/gtest.h>


#include "engine/physics.h"
#include "kits/HitPointReceiver.h"
#include "kits/WeaponLauncher.h"
#include "testkit/testkit.h"

namespace {

using testkit::source_file;

// A gun at 1 unit up pointing along +X, and whatever else the test puts in the range.
testkit::Game::Files range(const std::string& gun_fields, const std::string& more = "") {
    // Builds a firing range from the game's own settings and bullet template, so speed, damage and
    // lifetime in the tests are those of the content. The gun's fields are pasted into the
    // launcher's JSON after a comma, so they must be a non-empty list without a trailing comma;
    // extra objects must begin with a comma. The 90 degree turn puts the muzzle, 0.5 ahead of the
    // gun, at (0.5, 1, 0) in the world.
    return {{"settings.json", source_file("content/settings.json")},
            {"templates/bullet_normal.json", source_file("content/templates/bullet_normal.json")},
            {"assets/test.json", R"({"clips": {"bang": 0.2, "click": 0.5}})"},
            {"scenes/Main.json", R"J({"objects": [
               {"name": "Gun", "position": [0, 1, 0], "rotation": [0, 90, 0],
                "components": [{"type": "AudioSource"},
                               {"type": "WeaponLauncher", "projectile": "bullet_normal", "muzzle": "Gun/Muzzle", )J" +
                                   gun_fields + R"J(}],
                "children": [{"name": "Muzzle", "position": [0, 0, 0.5]}]})J" +
                                       more + "]}"}};
}

// A frame lasts 0.02 s, so the waits in these tests are whole frames: 0.4 s is 20 and 0.12 s is 6.
const char* one_step_per_frame = R"({"fps": 50})";

// Finds copies by name among the top-level objects. The pointers go stale once a bullet is
// removed, so tests that outlast a bullet keep an ObjectRef instead.
std::vector<engine::GameObject*> bullets(testkit::Game& g) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* root : g.rt().roots())
        if (root->name() == "bullet_normal(Clone)") out.push_back(root);
    return out;
}

WeaponLauncher& gun(testkit::Game& g) { return *g.find("Gun")->get_component<WeaponLauncher>(); }

TEST(WeaponLauncher, ShootsACopyOfItsProjectileFromTheMuzzleAtMostOncePerFireRate) {
    testkit::Game g(range(R"("fire_rate": 0.5, "shot_sound": "bang")"), one_step_per_frame);
    g.frames(1);
    EXPECT_TRUE(gun(g).shoot());
    EXPECT_FALSE(gun(g).shoot());  // the same moment
    // At 0.4 s the interval of 0.5 s is still running; at 0.52 s it is over. The second shot also
    // shows that a refused request does not restart the interval, or the one at 0.4 s would block
    // it.
    g.seconds(0.4);
    EXPECT_FALSE(gun(g).shoot());
    ASSERT_EQ(bullets(g).size(), 1u);
    engine::GameObject* shot = bullets(g)[0];
    EXPECT_EQ(shot->tag(), "Hit");
    g.seconds(0.12);
    EXPECT_TRUE(gun(g).shoot());
    EXPECT_EQ(bullets(g).size(), 2u);
    EXPECT_EQ(gun(g).shots_fired(), 2);
    int bangs = 0;
    for (auto& e : g.events("sound")) bangs += e["clip"] == "bang";
    // Four requests were made and two accepted, so a refused one is silent.
    EXPECT_EQ(bangs, 2);
}

TEST(WeaponLauncher, AnEmptiedMagazineReloadsByItselfAndDropsRequestsMeanwhile) {
    testkit::Game g(range(R"("fire_rate": 0.1, "magazine_size": 3, "reload_time": 1, "reload_sound": "click")"),
                    one_step_per_frame);
    g.frames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gun(g).shoot()) << i;
        // The pause of 0.12 s clears the fire rate of 0.1 s, which leaves the magazine as the sole
        // limit.
        g.seconds(0.12);
    }
    EXPECT_TRUE(gun(g).reloading());
    EXPECT_EQ(gun(g).ammo(), 0);
    EXPECT_FALSE(gun(g).shoot());
    // The reload runs from the third shot, and 0.12 s of it passed in the loop: 0.12 + 0.8 = 0.92
    // s is too early, 1.02 s is past the full second.
    g.seconds(0.8);
    EXPECT_FALSE(gun(g).shoot());
    g.seconds(0.1);
    EXPECT_FALSE(gun(g).reloading());
    EXPECT_EQ(gun(g).ammo(), 3);
    EXPECT_TRUE(gun(g).shoot());
    // Three shots from the first magazine and one from the second. The two requests during the
    // reload were dropped, not saved up to be fired afterwards.
    EXPECT_EQ(gun(g).shots_fired(), 4);
    int clicks = 0;
    for (auto& e : g.events("sound")) clicks += e["clip"] == "click";
    EXPECT_EQ(clicks, 1);
}

TEST(WeaponLauncher, WithoutAProjectileItReportsAndShootsNothing) {
    testkit::Game g(range(R"("fire_rate": 0.1)"), one_step_per_frame);
    // Cleared before the first frame, so the launcher has no projectile from its first update on.
    gun(g).projectile = {};
    g.frames(1);
    EXPECT_FALSE(gun(g).shoot());
    EXPECT_TRUE(g.events("spawn").empty());
    EXPECT_TRUE(g.logged("weapon launcher on Gun has no projectile template"));
}

// ---- projectiles ----

TEST(Projectile, FliesStraightAlongTheMuzzleAndIsRemovedAfterItsLifetime) {
    testkit::Game g(range(R"("fire_rate": 0.1)"), one_step_per_frame);
    g.frames(1);
    gun(g).shoot();
    // The reference turns false when the bullet is removed, where a plain pointer would dangle.
    engine::ObjectRef shot(bullets(g)[0]);
    g.seconds(0.5);
    ASSERT_TRUE(shot);
    const glm::vec3 p = shot->transform().position();
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);  // no gravity
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    // The bullet starts at 0.5 and flies 40 units a second for 0.5 s, so about 20.5 is expected.
    // The tolerance is 0.03 s of flight, one and a half frames, for the step in which it starts to
    // move.
    EXPECT_NEAR(p.x, 0.5f + 40 * 0.5f, 40 * 0.03f);
    // Alive at 2.9 s and gone at 3.1 s, which places the end of its life between the two.
    g.seconds(2.4);
    EXPECT_TRUE(shot);
    g.seconds(0.2);
    EXPECT_FALSE(shot);
}

TEST(Projectile, StrikesEvenAThinTargetTakesItsHitPointsAndGoes) {
    // The board covers x from 9.875 to 9.925. At 0.8 units a step from 0.5 the bullet's centre
    // stands at 9.3 and then at 10.1, so a test of its resting points alone would miss. The hit
    // points sit on the parent of the collider, so the hit must also be passed up.
    testkit::Game g(range(R"("fire_rate": 0.1)", R"J(,
        {"name": "Sign", "position": [9.9, 1, 0], "components": [{"type": "HitPointReceiver", "hit_points": 25}],
         "children": [{"name": "Board", "components": [{"type": "Collider", "size": [0.05, 2, 2]}]}]})J"),
                    one_step_per_frame);
    g.frames(1);
    gun(g).shoot();
    engine::ObjectRef shot(bullets(g)[0]);
    g.seconds(0.5);
    EXPECT_FALSE(shot);
    // One hit takes 10 of the 25 points, and takes them once.
    EXPECT_EQ(g.find("Sign")->get_component<HitPointReceiver>()->hit_points, 15);
}

TEST(Projectile, PassesThroughTriggerVolumes) {
    // The zone spans x from 4 to 6, right across the line of fire, and carries a receiver that
    // would lose points if a trigger counted as a hit.
    testkit::Game g(range(R"("fire_rate": 0.1)", R"J(,
        {"name": "Zone", "position": [5, 1, 0], "components": [{"type": "HitPointReceiver", "hit_points": 25},
                                                               {"type": "Collider", "size": [2, 2, 2], "is_trigger": true}]})J"),
                    one_step_per_frame);
    g.frames(1);
    gun(g).shoot();
    engine::ObjectRef shot(bullets(g)[0]);
    g.seconds(0.5);
    ASSERT_TRUE(shot);
    // Well beyond the zone's far side at 6, so the bullet crossed it and was not stopped inside.
    EXPECT_GT(shot->transform().position().x, 10.0f);
    EXPECT_EQ(g.find("Zone")->get_component<HitPointReceiver>()->hit_points, 25);
}

}  // namespace
