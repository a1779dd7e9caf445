// The hero's six-button attacks: only from "Idle", hit windows probed every physics step,
// blows on receptive melee enemies, the "Movement" rule, and bad content.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "fixtures.h"
#include "hero/Fighter.h"
#include "opponents/FighterEnemy.h"

namespace {

// The hero at the origin facing +Z with both hands at chest height in front of it; the enemy
// `at` metres ahead, its head and torso volumes wide enough to hold both hands.
std::string hero(const std::string& fighter_fields = R"("hitBoxRightHand": "Hero/RightHand", "hitBoxLeftHand": "Hero/LeftHand",
    "hitBoxLeftUpperHand": "Hero/LeftHand", "hitBoxRightLeg": "Hero/RightLeg")") {
    // The J delimiter is needed because the name "Player1Life (1)" contains a parenthesis followed
    // by a quote, which would end a plain raw string. The text is two objects without a trailing
    // comma, so callers join further objects with ",".
    return R"J({"name": "Hero", "tag": "Player", "components": [
        {"type": "Animator", "controller": "hero"}, {"type": "AudioSource", "clip": "hit"},
        {"type": "Fighter", )J" + fighter_fields + R"J(}],
      "children": [
        {"name": "RightHand", "position": [0.3, 1.35, 0.6], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.05, "is_trigger": true}]},
        {"name": "LeftHand", "position": [-0.3, 1.35, 0.6], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.05, "is_trigger": true}]},
        {"name": "RightLeg", "position": [0.2, 0.9, 0.6], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.05, "is_trigger": true}]}]},
      {"name": "Player1Life (1)"})J";
}

// FighterEnemy is disabled so that the enemy does not act by itself, yet blows still reach its
// fields. With a bar, the reference is "Canvas/<name>Bar/Fill", the path that canvas() builds for
// the same name.
std::string enemy(const std::string& name, float z, const std::string& tag = "Enemy", bool bar = true,
                  const std::string& torso_layer = "Body") {
    const std::string bar_ref = bar ? "\"Canvas/" + name + "Bar/Fill\"" : "null";
    // At z = 0.7 both volumes span 0.5 to 0.9 in depth, around the hero's hands and leg at 0.6.
    // The head covers heights 1.3 to 1.6 and the torso 0.6 to 1.4, so hands at 1.35 are in both,
    // while the leg at 0.9 is in the torso only.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 0, )" + std::to_string(z) + R"(],
      "components": [{"type": "Animator", "controller": "melee_enemy"},
                     {"type": "FighterEnemy", "enabled": false, "enemyHealth": )" + bar_ref + R"(}],
      "children": [
        {"name": "Head", "layer": "Head", "position": [0, 1.45, 0], "components": [{"type": "Collider", "size": [1.2, 0.3, 0.4], "is_trigger": true}]},
        {"name": "Torso", "layer": ")" + torso_layer + R"(", "position": [0, 1.0, 0], "components": [{"type": "Collider", "size": [1.2, 0.8, 0.4], "is_trigger": true}]}]})";
}

// Takes the names given to enemy(). An empty list yields a canvas with no children, for scenes
// without bars.
std::string canvas(std::initializer_list<std::string> enemies) {
    std::string bars;
    for (auto& e : enemies) bars += std::string(bars.empty() ? "" : ",") + R"({"name": ")" + e + R"(Bar", "children": [{"name": "Fill", "components": [{"type": "Image"}]}]})";
    return R"({"name": "Canvas", "children": [)" + bars + "]}";
}

struct Fight {
    explicit Fight(const std::string& objects) : g(herotest::files(objects), herotest::one_step_per_frame) { g.frames(1); }
    Fighter& fighter() { return *g.find("Hero")->get_component<Fighter>(); }
    engine::Animator& hero_anim() { return *g.find("Hero")->get_component<engine::Animator>(); }
    FighterEnemy& foe(const std::string& name = "Enemy") { return *g.find(name)->get_component<FighterEnemy>(); }
    engine::Animator& foe_anim(const std::string& name = "Enemy") { return *g.find(name)->get_component<engine::Animator>(); }
    // Goes through the operation registered under the name, so tests can loop over buttons as
    // strings. The lookup is not checked: the name must be registered.
    void call(const std::string& op) { fighter().type().find_op(op)->call(fighter(), {}); }
    testkit::Game g;
};

std::string standard_scene() { return hero() + "," + enemy("Enemy", 0.7f) + "," + canvas({"Enemy"}); }

TEST(Fighter, AButtonOutsideIdleChangesNothing) {
    for (const char* button : {"PunchButton1", "PunchButton2", "PunchButton3", "KickButton1", "KickButton2", "KickButton3"}) {
        SCOPED_TRACE(button);
        Fight f(standard_scene());
        f.hero_anim().play("Reaction 2");
        f.g.frames(1);
        // Counts the animator events of all objects, so a parameter set anywhere by the refused
        // press would show.
        const size_t params_before = f.g.events("anim").size();
        f.call(button);
        EXPECT_EQ(f.g.events("anim").size(), params_before);
        EXPECT_FALSE(f.fighter().otherRef);
        EXPECT_EQ(f.fighter().reactionNumberRef, 0);
        EXPECT_TRUE(f.fighter().layerMaskNameRef.empty());
        // The enemy stands within reach all this time, so full health means that no window was
        // opened.
        f.g.seconds(1.0);
        EXPECT_FLOAT_EQ(f.foe().enemyHealthAmount, 1.0f);
    }
}

TEST(Fighter, EachButtonStartsItsAttackAndArmsItsWindow) {
    struct Case {
        const char* button;
        int number;
        const char* box;
        float window;
        const char* layer;
    } cases[] = {{"PunchButton1", 1, "RightHand", 0.5f, "Head"}, {"PunchButton2", 2, "RightHand", 1.5f, "Body"},
                 {"PunchButton3", 3, "LeftHand", 0.3f, "Body"},  {"KickButton1", 4, "RightLeg", 0.4f, "Body"},
                 {"KickButton2", 5, "RightLeg", 0.4f, "Head"},   {"KickButton3", 6, "RightLeg", 0.5f, "Body"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // No enemy stands here, so the armed fields can be read without blows landing.
        Fight f(hero() + "," + canvas({}));
        f.call(c.button);
        EXPECT_EQ(f.hero_anim().get_int("HitNumber"), c.number);
        EXPECT_EQ(&f.fighter().otherRef->game_object(), f.g.find(std::string("Hero/") + c.box));
        // Only Punch 2 uses a second hit box.
        EXPECT_EQ(bool(f.fighter().otherRef2), c.number == 2);
        EXPECT_EQ(f.fighter().reactionNumberRef, c.number);
        EXPECT_FLOAT_EQ(f.fighter().hitBoxCollisionActiveTime, c.window);
        EXPECT_EQ(f.fighter().layerMaskNameRef, c.layer);
        // The three waits end at 0.06, 0.12 and 0.18 s: before the reset at 0.1 s, just after it,
        // and once the animator has entered the attack.
        f.g.seconds(0.06);
        EXPECT_EQ(f.hero_anim().get_int("HitNumber"), c.number);
        f.g.seconds(0.06);
        EXPECT_EQ(f.hero_anim().get_int("HitNumber"), 0);  // reset 0.1 s after the start
        f.g.seconds(0.06);
        // Numbers 4 to 6 are the kicks, so number 5 expects "Kick 2".
        EXPECT_EQ(f.hero_anim().current_state_info().name, c.number <= 3 ? "Punch " + std::to_string(c.number)
                                                                         : "Kick " + std::to_string(c.number - 3));
    }
}

TEST(Fighter, AnEnemyInsideTheSphereIsHitOnEveryPhysicsStepOfTheWindow) {
    Fight f(standard_scene());
    f.call("PunchButton1");
    f.g.seconds(1.0);
    const int blows = herotest::count_events(f.g, "anim", "Enemy", "ReactionTrigger");
    EXPECT_GE(blows, 24);  // 0.5 s of 0.02 s steps
    EXPECT_LE(blows, 25);
    // Health is not held at zero: 25 blows leave 1 - 25 * 0.15 = -2.75, while the bar shows an
    // empty 0.
    EXPECT_NEAR(f.foe().enemyHealthAmount, 1.0f - 0.15f * blows, 1e-4f);
    EXPECT_FLOAT_EQ(f.foe().hideEnemyHealthAmount, 5.0f);
    EXPECT_EQ(f.g.find("Canvas/EnemyBar/Fill")->get_component<engine::Image>()->fill_amount(), 0.0f);
    EXPECT_EQ(herotest::count_events(f.g, "anim", "Enemy", "ReactionNumber"), blows * 2);  // set, then reset
    EXPECT_GE(herotest::count_events(f.g, "sound", "Hero"), blows);
}

TEST(Fighter, PunchTwoWithBothHandsInOneEnemyLandsTwoBlowsOnOneStep) {
    Fight f(standard_scene());
    // The loop that follows has no limit, so this punch has to land for the test to end. It stops
    // on the very frame of the first blow.
    f.call("PunchButton2");
    while (f.foe().enemyHealthAmount == 1.0f) f.g.frames(1);
    EXPECT_NEAR(f.foe().enemyHealthAmount, 1.0f - 2 * 0.08f, 1e-5f);
    const auto triggers = f.g.events("anim");
    // The last animator event belongs to the frame on which the loop stopped, so its frame number
    // picks out the triggers of that one step.
    int on_first_frame = 0;
    for (auto& e : triggers)
        if (e["param"] == "ReactionTrigger" && e["f"] == triggers.back()["f"]) ++on_first_frame;
    EXPECT_EQ(on_first_frame, 2);
}

TEST(Fighter, AfterPunchTwoAPunchOneProbesBothHandsUntilTheHeroPassesMovement) {
    // At 30 m the first punch hits nothing, so health is still 1 when the second one begins.
    Fight f(hero() + "," + enemy("Enemy", 30.0f) + "," + canvas({"Enemy"}));
    f.call("PunchButton2");
    f.g.seconds(2.0);  // the whole of Punch 2, back in "Idle", the enemy far away
    ASSERT_TRUE(f.hero_anim().current_state_info().is_name("Idle"));
    f.g.find("Enemy")->transform().set_position({0, 0, 0.7f});
    f.call("PunchButton1");
    while (f.foe().enemyHealthAmount == 1.0f) f.g.frames(1);
    // The left hand from Punch 2 is still set, which gives 1 - 0.16 = 0.84. Punch 1 with one hand
    // would give 0.85, so the tolerance tells the two apart.
    EXPECT_NEAR(f.foe().enemyHealthAmount, 1.0f - 2 * 0.08f, 1e-5f);  // both hands, 0.08 each

    f.hero_anim().set_float("Speed", 1.0f);
    f.g.seconds(1.2);
    ASSERT_TRUE(f.hero_anim().current_state_info().is_name("Movement"));
    EXPECT_FALSE(f.fighter().otherRef2);
    f.hero_anim().set_float("Speed", 0.0f);
    f.g.seconds(0.5);
    ASSERT_TRUE(f.hero_anim().current_state_info().is_name("Idle"));
    // The loop below waits for health to leave 1, so it has to start from exactly that value.
    f.foe().enemyHealthAmount = 1.0f;
    f.call("PunchButton1");
    while (f.foe().enemyHealthAmount == 1.0f) f.g.frames(1);
    EXPECT_NEAR(f.foe().enemyHealthAmount, 1.0f - 0.15f, 1e-5f);  // one hand again
}

TEST(Fighter, MovementClearsThePendingBlowAndPutsTheTimeScaleBack) {
    Fight f(hero() + "," + enemy("Enemy", 30.0f) + "," + canvas({"Enemy"}));
    f.call("PunchButton2");
    engine::time::set_time_scale(0.3f);
    f.hero_anim().play("Movement");
    f.g.frames(4);  // at 0.3 the first physics step comes within four frames
    EXPECT_FLOAT_EQ(engine::time::time_scale(), 1.0f);
    EXPECT_FALSE(f.fighter().otherRef);
    EXPECT_FALSE(f.fighter().otherRef2);
    EXPECT_EQ(f.fighter().reactionNumberRef, 0);
    EXPECT_TRUE(f.fighter().layerMaskNameRef.empty());
    f.g.find("Enemy")->transform().set_position({0, 0, 0.7f});
    // Punch 2 has a window of 1.5 s, which would still be open during this second if "Movement"
    // had not cleared the blow.
    f.g.seconds(1.0);
    EXPECT_FLOAT_EQ(f.foe().enemyHealthAmount, 1.0f);
}

TEST(Fighter, OnlyEnemyRootsInMovementOrAHitTagStateTakeBlows) {
    struct Case {
        const char* what;
        std::string tag;
        const char* state;
        bool hit;
        bool action_to_reaction;
    } cases[] = {{"enemy moving", "Enemy", "Movement", true, false},
                 {"enemy reacting", "Enemy", "Reaction 3", true, true},
                 {"enemy attacking", "Enemy", "Kick 1", false, false},
                 {"enemy dying", "Enemy", "Death", false, false},
                 {"not an enemy", "Untagged", "Movement", false, false}};
    // A receptive enemy takes the blow in both states, but only one that is already reacting also
    // gets ActionToReaction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f(hero() + "," + enemy("Enemy", 0.7f, c.tag) + "," + canvas({"Enemy"}));
        f.foe_anim().play(c.state);
        f.g.frames(1);
        f.call("KickButton1");
        f.g.frames(2);
        EXPECT_EQ(f.foe().enemyHealthAmount < 1.0f, c.hit);
        EXPECT_EQ(herotest::count_events(f.g, "anim", "Enemy", "ReactionTrigger") > 0, c.hit);
        EXPECT_EQ(herotest::count_events(f.g, "anim", "Enemy", "ActionToReaction") > 0, c.action_to_reaction);
    }
}

TEST(Fighter, AProbeOnlyFindsVolumesOnItsLayer) {
    // Kick 1 probes "Body" around the leg, which lies inside the torso but not the head.
    Fight f(hero() + "," + enemy("Enemy", 0.7f, "Enemy", true, "Props") + "," + canvas({"Enemy"}));
    // The leg is inside the torso as in the other scenes, but that volume is now on "Props", so
    // only the layer can keep the blow from landing.
    f.call("KickButton1");
    f.g.seconds(0.6);
    EXPECT_FLOAT_EQ(f.foe().enemyHealthAmount, 1.0f);
    f.call("KickButton2");  // "Head" around the same leg: out of reach
    f.g.seconds(0.6);
    EXPECT_FLOAT_EQ(f.foe().enemyHealthAmount, 1.0f);
}

TEST(Fighter, LookAtEnemyTurnsTheHeroToTheNearestEnemy) {
    // Far comes first in the scene, so taking the first enemy found would turn the hero towards
    // -X. The nearest, 3 m away against 8, lies on +X.
    Fight f(hero() + "," + enemy("Far", 8.0f) + "," + enemy("Near", 3.0f) + "," + canvas({"Far", "Near"}));
    f.g.find("Far")->transform().set_position({-8, 0, 0});
    f.g.find("Near")->transform().set_position({3, 0, 0});
    f.fighter().LookAtEnemy();
    const glm::vec3 forward = f.g.find("Hero")->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
}

TEST(Fighter, WithoutEnemiesLookingAndResettingChangeNothing) {
    Fight f(hero() + "," + canvas({}));
    // A turn of 40 degrees makes a reset to the default rotation visible; the comparison below is
    // exact.
    f.g.find("Hero")->transform().set_euler_angles({0, 40, 0});
    const glm::quat before = f.g.find("Hero")->transform().rotation();
    f.fighter().LookAtEnemy();
    f.fighter().ResetReactionNumber();
    EXPECT_EQ(f.g.find("Hero")->transform().rotation(), before);
}

TEST(Fighter, AMissingHitBoxOrHealthBarIsReportedOnceAndNothingFails) {
    Fight f(hero(R"("hitBoxRightHand": null, "hitBoxRightLeg": "Hero/RightLeg")") + "," +
            enemy("Enemy", 0.7f, "Enemy", false) + "," + canvas({}));
    // The enemy is within reach, but Punch 1 has no right-hand box to probe with. The second round
    // shows that the report is not repeated.
    for (int i = 0; i < 2; ++i) {
        f.call("PunchButton1");
        f.g.seconds(1.0);
    }
    EXPECT_FLOAT_EQ(f.foe().enemyHealthAmount, 1.0f);
    EXPECT_EQ(herotest::count_logged(f.g, "hitBoxRightHand is not set"), 1);
    for (int i = 0; i < 2; ++i) {
        f.call("KickButton1");
        f.g.seconds(1.2);
    }
    EXPECT_LT(f.foe().enemyHealthAmount, 1.0f);  // the blows land without a bar to show them
    // A single 0.4 s window has room for about 20 blows at 0.02 s a step, each finding no bar, and
    // still one line is logged.
    EXPECT_EQ(herotest::count_logged(f.g, "has no health bar"), 1);
}

}  // namespace
