// The melee enemy: death, removal and the kill report, reach, near attacks and slow motion,
// the hero's health bar and its own.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/animation.h"
#include "engine/time.h"
#include "missions/Zidadid_Controler.h"
#include "opponents/FighterEnemy.h"
#include "opponents/NavMeshMovement.h"

namespace {

// The hero stands `hero_z` in front of the enemy: his solid capsule (radius 0.4) and his hurt
// volumes on "Head" and "Body".
std::string hero(float hero_z) {
    // The enemy stands at z = 0 facing +z, so `hero_z` is the distance between centres. At 1.2 the
    // solid capsule begins at 0.8 and the Body volume spans 1.0 to 1.4.
    return R"J({"name": "Player", "tag": "Player", "position": [0, 0, )J" + std::to_string(hero_z) + R"J(],
      "components": [{"type": "Animator", "controller": "hero"},
                     {"type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
      "children": [
        {"name": "Head", "layer": "Head", "components": [{"type": "Collider", "shape": "sphere", "radius": 0.3, "center": [0, 1.5, 0], "is_trigger": true}]},
        {"name": "Body", "layer": "Body", "components": [{"type": "Collider", "size": [0.6, 0.8, 0.4], "center": [0, 1.0, 0], "is_trigger": true}]}]})J";
}

// A melee enemy at z with its hit boxes in front of it and its bar in a container.
std::string enemy(const std::string& name, float z) {
    // The prefix makes each enemy refer to its own children, as in "Enemy2/RightHand", so several
    // can share a scene. The hero's bar has a fixed path and is common to them.
    const std::string p = name + "/";
    return R"J({"name": ")J" + name + R"J(", "tag": "Enemy", "position": [0, 0, )J" + std::to_string(z) + R"J(],
      "components": [{"type": "Animator", "controller": "melee_enemy"},
                     {"type": "AudioSource", "clip": "hit"},
                     {"type": "FighterEnemy", "hitBoxRightHand": ")J" + p + R"J(RightHand", "hitBoxLeftUpperHand": ")J" + p +
           R"J(LeftUpperHand", "hitBoxRightLeg": ")J" + p + R"J(RightLeg", "playerHealth": "Canvas/Player1Life (1)",
                      "enemyHealth": ")J" + p + R"J(BarHolder/Bar"}],
      "children": [
        {"name": "RightHand", "position": [0.2, 1.5, 0.8], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.1, "is_trigger": true}]},
        {"name": "LeftUpperHand", "position": [-0.2, 1.2, 0.9], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.1, "is_trigger": true}]},
        {"name": "RightLeg", "position": [0.1, 0.9, 0.9], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.1, "is_trigger": true}]},
        {"name": "BarHolder", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})J";
}

// The hero's bar, the chained fights and the level run manager with the controls it hides.
const char* level_objects = R"J({"name": "Canvas", "children": [{"name": "Player1Life (1)", "components": [{"type": "Image"}]}]},
      {"name": "GameController", "tag": "GameController", "components": [{"type": "Zidadid_Controler"},
        {"type": "GameManager", "Controls": "Controls"}]},
      {"name": "Controls"})J";

// Owns a running game and reads the fight from it. The game is held by pointer, so a Fight can be
// returned by value while references to the game stay valid.
struct Fight {
    std::unique_ptr<testkit::Game> g;
    FighterEnemy* fighter(const std::string& name = "Enemy") { return g->find(name)->get_component<FighterEnemy>(); }
    engine::Image* hero_bar() { return g->find("Canvas/Player1Life (1)")->get_component<engine::Image>(); }
    int kills() { return g->find("GameController")->get_component<Zidadid_Controler>()->enemycount; }
    int deaths(const std::string& name = "Enemy") { return arena::count(*g, "anim", name, "Death"); }
    // Game times of the attacks in trace order, so neighbouring entries give the interval between
    // two attacks.
    std::vector<double> attack_times(const std::string& name = "Enemy") {
        std::vector<double> out;
        for (auto& e : arena::events(*g, "anim", name, "HitTrigger")) out.push_back(e["g"].get<double>());
        return out;
    }
    // Runs until the enemy has started `n` attacks (or a long time has passed).
    void until_attacks(size_t n, const std::string& name = "Enemy") {
        // The tally starts at the first trace line, so `n` includes attacks made before this call.
        // It parses only new lines on each poll, which keeps long runs cheap.
        arena::Tally attacks(*g, "anim", name, "HitTrigger");
        // 100 * 50 frames is 100 s at 50 frames a second. Reaching that limit is not reported
        // here, so callers that need `n` attacks check the number themselves.
        for (int i = 0; i < 100 * 50 && attacks.count() < n; ++i) g->frames(1);
    }
};

Fight fight(float hero_z) {
    const std::string objects = hero(hero_z) + "," + enemy("Enemy", 0) + "," + level_objects;
    Fight f{std::make_unique<testkit::Game>(arena::files(objects), arena::one_step_per_frame)};
    // Lets the components start before a test changes their fields.
    f.g->frames(1);
    return f;
}

// ---- death ----

struct DeathCase {
    float before, after;  // the fraction before and after the blows of one step
};

class MeleeEnemyDeath : public testing::TestWithParam<DeathCase> {};

TEST_P(MeleeEnemyDeath, FiresDeathOncePinsTheFractionAndIgnoresLaterBlows) {
    // At 10 units the hero is out of reach, so the fraction changes through the test's own writes
    // and the death rule.
    Fight f = fight(10.0f);
    f.fighter()->enemyHealthAmount = GetParam().before;
    f.g->frames(3);
    // A small fraction above 0 still counts as alive, and simply running frames must not kill.
    ASSERT_EQ(f.deaths(), 0);
    f.fighter()->enemyHealthAmount = GetParam().after;
    f.g->frames(1);
    EXPECT_EQ(f.deaths(), 1);
    // Death sets the fraction to -0.2 from either side: -0.10 is lowered to it and -0.7 is raised
    // to it.
    EXPECT_FLOAT_EQ(f.fighter()->enemyHealthAmount, -0.2f);
    f.fighter()->enemyHealthAmount -= 0.15f;  // a later blow
    f.g->frames(20);
    EXPECT_EQ(f.deaths(), 1);
    // -0.2 - 0.15 stays as it is: the pinning happens at the moment of death and is not repeated
    // for later blows.
    EXPECT_FLOAT_EQ(f.fighter()->enemyHealthAmount, -0.35f);
}

// The third case fixes the boundary, since a fraction of exactly 0 is already death.
INSTANTIATE_TEST_SUITE_P(Blows, MeleeEnemyDeath,
                         testing::Values(DeathCase{0.05f, 0.05f - 0.15f},          // one punch past 0
                                         DeathCase{0.05f, 0.05f - 4 * 0.08f},      // four two-hand blows at once
                                         DeathCase{0.15f, 0.15f - 0.15f},          // exactly 0
                                         DeathCase{0.5f, 0.5f - 8 * 0.15f}));       // far below -0.2

TEST(MeleeEnemy, FiveSecondsAfterDeathLeavesTheFightAndReportsOneKill) {
    Fight f = fight(10.0f);
    f.fighter()->enemyHealthAmount = -0.1f;
    f.g->frames(1);
    // Read after the frame in which the death was noticed, so the delay below is measured from
    // there.
    const double died = f.g->rt().game_time();
    f.g->seconds(4.9);
    EXPECT_TRUE(f.g->find("Enemy")->active_self());
    EXPECT_EQ(f.kills(), 0);
    f.g->seconds(0.2);
    EXPECT_FALSE(f.g->find("Enemy")->active_self());
    EXPECT_EQ(f.kills(), 1);
    auto off = arena::events(*f.g, "active", "Enemy");
    ASSERT_EQ(off.size(), 1u);
    // The tolerance is one and a half steps of 0.02 s, as the removal can only fall on a step.
    EXPECT_NEAR(off[0]["g"].get<double>() - died, 5.0, 0.03);
    // A further wait longer than the five-second delay would bring out a second report if there
    // were one.
    f.g->seconds(6);
    EXPECT_EQ(f.kills(), 1);
}

TEST(MeleeEnemy, ADeadEnemyKeepsProbingButStartsNoAttacks) {
    Fight f = fight(1.2f);
    f.fighter()->enemyHealthAmount = 0.0f;
    f.g->seconds(0.5);
    ASSERT_EQ(arena::events(*f.g, "state", "Enemy").back()["state"], "Death");
    // An attack may have started before the enemy entered "Death", so the test compares with this
    // count and does not demand zero.
    const size_t before = f.attack_times().size();
    f.g->seconds(4);
    // The near check still finds the hero, so the absence of attacks is due to death and not to
    // lost contact.
    EXPECT_TRUE(f.fighter()->hitNearCheck);
    EXPECT_EQ(f.attack_times().size(), before);
}

// ---- reach and near attacks ----

struct ReachCase {
    float surface;  // distance of the hero's body surface from the raised probe point
    bool attacks;
};

class MeleeEnemyReach : public testing::TestWithParam<ReachCase> {};

TEST_P(MeleeEnemyReach, AttacksOnlyAHeroWithinReach) {
    // Adding the capsule's radius turns a surface distance into a centre distance: 2.5 places the
    // hero at 2.9, and 3.0 places him at 3.4.
    Fight f = fight(GetParam().surface + 0.4f);
    f.g->seconds(1);
    EXPECT_EQ(!f.attack_times().empty(), GetParam().attacks);
}

// The two cases bracket the reach: it includes 2.5 and ends at or before 3.0.
INSTANTIATE_TEST_SUITE_P(Distances, MeleeEnemyReach, testing::Values(ReachCase{2.5f, true}, ReachCase{3.0f, false}));

TEST(MeleeEnemy, NearAttacksComeEveryTwoSecondsAsPunchOneOrKickOne) {
    Fight f = fight(1.2f);
    f.until_attacks(24);
    const auto times = f.attack_times();
    ASSERT_EQ(times.size(), 24u);
    for (size_t i = 1; i < times.size(); ++i) {
        // Two seconds is a minimum. The upper bound leaves 0.05 s, since an attack can start only
        // on a frame.
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1e-6) << "attack " << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0 + 0.05) << "attack " << i;
    }
    int punches = 0, kicks = 0;
    for (auto& e : arena::events(*f.g, "anim", "Enemy", "HitNumber")) {
        const int n = e["value"].get<int>();
        // Zeros are written to the parameter too and choose no attack, so they are skipped.
        if (n == 0) continue;
        EXPECT_TRUE(n == 1 || n == 4) << n;
        punches += n == 1;
        kicks += n == 4;
    }
    // Together with the check on 1 and 4, this shows that each attack sets one non-zero number.
    EXPECT_EQ(punches + kicks, 24);
    // Asks for a quarter of the attacks from each kind, so the split need not be even.
    EXPECT_GE(punches, 6);
    EXPECT_GE(kicks, 6);
}

TEST(MeleeEnemy, EveryOtherSeriesOfNearAttacksPlaysInSlowMotionAndFreezesTheCrowd) {
    Fight f = fight(1.2f);
    // Both flags latch: one shows that the crowd was frozen in some slow frame, the other that it
    // was free to move in some slow frame, which must not happen.
    bool froze_in_slow_motion = false, walked_in_slow_motion = false;
    arena::Tally started(*f.g, "anim", "Enemy", "HitTrigger");
    for (int i = 0; i < 100 * 50 && started.count() < 6; ++i) {
        f.g->frames(1);
        // The scale is sampled after each frame, and the half-speed stage is left out of the crowd
        // check.
        if (engine::time::time_scale() == 0.3f) {
            froze_in_slow_motion = froze_in_slow_motion || !NavMeshMovement::canMove;
            walked_in_slow_motion = walked_in_slow_motion || NavMeshMovement::canMove;
        }
    }
    const auto attacks = f.attack_times();
    std::vector<float> scales;
    std::vector<double> at;
    for (auto& e : f.g->events("timescale")) {
        scales.push_back(e["value"].get<float>());
        at.push_back(e["g"].get<double>());
    }
    // Two slow spells, each going 0.3, 0.5, 1.0. This must be an ASSERT, because the checks below
    // index `at` up to 3 and rely on this order.
    ASSERT_EQ(scales, (std::vector<float>{0.3f, 0.5f, 1.0f, 0.3f, 0.5f, 1.0f}));
    // The third and fifth near attacks run slowly; half speed lasts one physics step.
    EXPECT_GT(at[0], attacks[2]);
    EXPECT_LT(at[0], attacks[3]);
    EXPECT_GT(at[3], attacks[4]);
    EXPECT_LT(at[3], attacks[5]);
    // Entries 1 and 2 are the switch to half speed and the return to full speed.
    EXPECT_NEAR(at[2] - at[1], engine::time::fixed_delta(), 1e-3);
    EXPECT_TRUE(froze_in_slow_motion);
    EXPECT_FALSE(walked_in_slow_motion);
    // The flag is static, so it has to be free again once the slow spell is over.
    EXPECT_TRUE(NavMeshMovement::canMove);
}

TEST(MeleeEnemy, FacesTheHeroWhereverHeGoesAndWhicheverObjectIsTheHero) {
    Fight f = fight(10.0f);
    auto forward = [&] { return f.g->find("Enemy")->transform().forward(); };
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
    f.g->find("Player")->transform().set_position({-10, 0, 0});
    // A single frame is enough for the full quarter turn, so the enemy snaps to the hero without
    // easing.
    f.g->frames(1);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
    // The hero's object is swapped for another one tagged "Player".
    f.g->find("Player")->set_active(false);
    engine::GameObject* other = engine::create_object("Giant");
    other->set_tag("Player");
    other->transform().set_position({10, 0, 0});
    f.g->frames(1);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    other->set_tag("Untagged");
    f.g->find("Player")->set_active(true);
    f.g->frames(1);
    EXPECT_NEAR(glm::distance(forward(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
}

// ---- the hero's health ----

TEST(MeleeEnemy, BlowsDrainTheHerosBarAndItsEmptyingFailsTheLevelOncePerEnemy) {
    // The enemies stand at 0 and 2.4 with the hero between them at 1.2, so both have him at the
    // same distance.
    const std::string objects = hero(1.2f) + "," + enemy("Enemy", 0) + "," + enemy("Enemy2", 2.4f) + "," + level_objects;
    testkit::Game g(arena::files(objects), arena::one_step_per_frame);
    g.frames(1);
    auto* bar = g.find("Canvas/Player1Life (1)")->get_component<engine::Image>();
    // A low start lets the bar run out well within the eight seconds below.
    bar->set_fill_amount(0.3f);
    int fails = 0;
    engine::GameObject* controls = g.find("Controls");
    for (int i = 0; i < 8 * 50; ++i) {
        g.frames(1);
        if (!controls->active_self()) {  // hidden by OnFail: count it and show the controls again
            ++fails;
            // Showing the controls again makes a second failure visible as a new hiding; two
            // enemies should give two in all.
            controls->set_active(true);
        }
    }
    EXPECT_EQ(bar->fill_amount(), 0.0f);
    EXPECT_EQ(fails, 2);
    EXPECT_GE(arena::count(g, "anim", "Player", "ReactionTrigger"), 3);
    EXPECT_GE(arena::count(g, "sound", "Enemy"), 1);
    EXPECT_GE(arena::count(g, "sound", "Enemy2"), 1);
}

TEST(MeleeEnemy, AHeroNeitherIdleNorReactingTakesNoBlowButHisEmptyBarStillFailsTheLevel) {
    Fight f = fight(1.2f);
    // The "Dead" state stands for a hero who is neither idle nor reacting.
    f.g->find("Player")->get_component<engine::Animator>()->play("Dead");
    f.hero_bar()->set_fill_amount(0.0f);
    // Two attacks give blows a chance to land, so the missing reaction means they were refused and
    // not that none came.
    f.until_attacks(2);
    f.g->seconds(1);
    EXPECT_EQ(arena::count(*f.g, "anim", "Player", "ReactionTrigger"), 0);
    int hidden = 0;
    // Counts the changes to inactive and passes over any that show the controls again.
    for (auto& e : arena::events(*f.g, "active", "Controls")) hidden += e["value"] == false;
    EXPECT_EQ(hidden, 1);  // by the one failure
    EXPECT_FALSE(f.fighter()->lostgamecheck);
}

// ---- its own bar ----

TEST(MeleeEnemy, ABlowShowsItsBarForAboutFiftyPhysicsSteps) {
    Fight f = fight(10.0f);
    engine::GameObject* container = f.g->find("Enemy/BarHolder");
    EXPECT_FALSE(container->active_self());  // hidden while no blow has come
    f.fighter()->hideEnemyHealthAmount = 5.0f;  // what a hero blow sets
    f.g->frames(1);
    EXPECT_TRUE(container->active_self());
    // With the frame above that makes 47 steps, and the bar still shows. The next 6 bring it to
    // 53, by which it must be hidden, so the limit of about 50 lies between.
    f.g->frames(46);
    EXPECT_TRUE(container->active_self());
    f.g->frames(6);
    EXPECT_FALSE(container->active_self());
}

}  // namespace
