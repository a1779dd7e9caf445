// The controller's punch and kick buttons, their limb volumes, the kick-mode flag, sprint and
// the input freeze.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "fixtures.h"
#include "hero/HeroController.h"
#include "kits/GroundMovement.h"
#include "runtime/scenario_step.h"

namespace {

// A running one-scene game built from moving_hero, with shortcuts to the parts the tests watch. A
// test presses the controller's buttons or sets the stick, lets time pass through g, then reads
// the animator's parameters, the limb colliders and the position.
struct Hero {
    // `fields` is pasted into the HeroController's JSON, so a test can wake the hero with touch
    // off. Two frames pass before the test body acts.
    explicit Hero(const std::string& fields = R"("touch": true)") : g(herotest::files(herotest::moving_hero(fields))) { g.frames(2); }
    HeroController& controller() { return *g.find("Hero")->get_component<HeroController>(); }
    engine::Animator& anim() { return *g.find("Hero")->get_component<engine::Animator>(); }
    // Which limb volumes are in the world, as a string of ten 0/1.
    std::string volumes() {
        // The character at index i stands for Limb i, which is also entry i of p_hitcol, so
        // "0101010101" means that the odd limbs are on.
        std::string on;
        for (int i = 0; i < 10; ++i) on += g.find("Hero/Limb" + std::to_string(i))->get_component<engine::Collider>()->enabled() ? '1' : '0';
        return on;
    }
    void stick(glm::vec2 at) { g.rt().input_state().joystick = at; }
    glm::vec3 position() { return g.find("Hero")->transform().position(); }
    testkit::Game g;
};

TEST(HeroController, PunchesAndKicksStartOnlyInTheThreeIdleStates) {
    struct Case {
        const char* state;
        bool starts;
    } cases[] = {{"Idle", true}, {"Idle 0", true}, {"Idle 1", true}, {"Movement", false}, {"KB_p_Jab_R", false}, {"Fly", false}};
    // A fresh hero for each pair keeps the parameters and volumes of one blow out of the next
    // case.
    for (const Case& c : cases) {
        for (bool is_punch : {true, false}) {
            SCOPED_TRACE(std::string(c.state) + (is_punch ? ", punch" : ", kick"));
            Hero h;
            h.anim().play(c.state);
            if (is_punch) h.controller().onpunchbtn();
            else h.controller().onkickbtn();
            // A punch switches on the odd limbs and a kick the even ones; a refused blow leaves
            // all ten off.
            EXPECT_EQ(h.volumes(), !c.starts ? "0000000000" : is_punch ? "0101010101" : "1010101010");
            // 1 or 2 picks one of the blow's two animations; 0 means that no blow is under way.
            const int n = h.anim().get_int(is_punch ? "Punch" : "Kick");
            EXPECT_TRUE(c.starts ? (n == 1 || n == 2) : n == 0) << n;
        }
    }
}

TEST(HeroController, BothAnimationsOfABlowArePicked) {
    Hero h;
    bool seen[3] = {false, false, false};
    // The pick varies, so the blow is repeated until both values have had ample chance to come up.
    // Playing "Idle" first meets the state condition each time.
    for (int i = 0; i < 40; ++i) {
        h.anim().play("Idle");
        h.controller().onpunchbtn();
        seen[h.anim().get_int("Punch")] = true;
    }
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
}

TEST(HeroController, TheVolumesOfABlowStayOnForSevenTenthsOfASecond) {
    Hero h;
    h.controller().onpunchbtn();
    // The checks at 0.65 s and 0.75 s bracket the 0.7 s at which the volumes and the parameter go
    // back.
    h.g.seconds(0.65);
    EXPECT_EQ(h.volumes(), "0101010101");
    EXPECT_NE(h.anim().get_int("Punch"), 0);
    h.g.seconds(0.1);
    EXPECT_EQ(h.volumes(), "0000000000");
    EXPECT_EQ(h.anim().get_int("Punch"), 0);
}

TEST(HeroController, TheEndOfABlowSwitchesOffEveryVolume) {
    Hero h;
    h.controller().onpunchbtn();
    h.controller().onkickbtn();  // still "Idle": the animator has not moved yet
    // The odd limbs of the punch and the even limbs of the kick add up to all ten.
    EXPECT_EQ(h.volumes(), "1111111111");
    h.g.seconds(0.75);
    EXPECT_EQ(h.volumes(), "0000000000");
    EXPECT_EQ(h.anim().get_int("Kick"), 0);
}

TEST(HeroController, KickModeFollowsTheStraightMidKick) {
    Hero h;
    h.anim().play("KB_p_MidKickStraight_R");
    // The flag is read from the animator's state, so a frame must pass after play().
    h.g.frames(1);
    EXPECT_TRUE(HeroController::kick_mode);
    h.g.seconds(1.2);  // the kick is over
    EXPECT_FALSE(h.anim().current_state_info().is_name("KB_p_MidKickStraight_R"));
    EXPECT_FALSE(HeroController::kick_mode);
}

TEST(HeroController, TheJoystickMovesTheHeroUnlessTheInputIsFrozen) {
    Hero h;
    h.stick({0, 1});
    h.g.seconds(0.5);
    EXPECT_GT(h.position().z, 1.0f);
    EXPECT_GT(h.anim().get_float("Speed"), 0.1f);

    h.controller().offjoystickinput = true;
    // The hero gets 0.2 s to come to rest before its place is noted; the later 0.02 m tolerance
    // leaves room for settling.
    h.g.seconds(0.2);
    const glm::vec3 held = h.position();
    h.g.seconds(1.0);
    EXPECT_EQ(h.controller().h, 0.0f);
    EXPECT_EQ(h.controller().v, 0.0f);
    EXPECT_EQ(h.anim().get_float("Speed"), 0.0f);
    EXPECT_NEAR(h.position().z, held.z, 0.02f);

    h.controller().offjoystickinput = false;
    // The stick was never released, so the hero sets off again as soon as the freeze is lifted.
    h.g.seconds(0.5);
    EXPECT_GT(h.position().z, held.z + 1.0f);
}

TEST(HeroController, AFullStickRunsAndAPartialOneWalks) {
    Hero h;
    auto& ground = *h.g.find("Hero")->get_component<GroundMovement>();
    h.stick({0, 0.5f});
    h.g.seconds(0.5);
    EXPECT_FALSE(ground.run);
    // A partial stick scales the walk: half a stick gives 0.15 * 0.5 = 0.075.
    EXPECT_NEAR(h.anim().get_float("Speed"), 0.15f * 0.5f, 1e-4f);
    h.stick({0, 1});
    h.g.frames(2);
    EXPECT_TRUE(ground.run);
    // 0.7 is the runSpeed that moving_hero gives GroundMovement.
    EXPECT_NEAR(h.anim().get_float("Speed"), 0.7f, 1e-4f);
}

TEST(HeroController, WithoutTouchControlsTheArrowKeysDrive) {
    Hero h(R"("touch": false)");
    EXPECT_FALSE(HeroController::Touch_controlls);
    h.g.rt().input_state().press(engine::input::Key::UpArrow, h.g.rt().frame_count(), 60);
    h.g.seconds(0.5);
    // The key must still be down here, half a second after the press.
    EXPECT_EQ(h.controller().v, 1.0f);
    EXPECT_GT(h.position().z, 1.0f);
    EXPECT_TRUE(h.g.find("Hero")->get_component<GroundMovement>()->run);
}

// The controls follow a set of `touch` as they follow it when the hero wakes.
TEST(HeroController, ASetOfTouchSwitchesTheControls) {
    Hero h(R"("touch": false)");
    // True comes first because the hero woke with false, so both sets change the value.
    for (const bool touch : {true, false}) {
        engine::ScenarioStep step;
        ASSERT_EQ(engine::ScenarioStep::set(0, "Hero", "HeroController", 0, "touch", touch, step), "");
        step.apply(h.g.rt());
        EXPECT_EQ(HeroController::Touch_controlls, touch);
    }
}

TEST(HeroController, SprintButtonsSetTheRequest) {
    Hero h;
    EXPECT_TRUE(HeroController::Touch_controlls);
    h.controller().onsprintbtdown();
    EXPECT_TRUE(h.controller().sprint);
    // The button drives the hero forward by itself: no stick is pushed and no frame has passed.
    EXPECT_EQ(h.controller().v, 1.0f);
    h.controller().onsprintbtup();
    EXPECT_FALSE(h.controller().sprint);
}

TEST(HeroController, ShortOfLimbVolumesItReportsOnceAndStillBlows) {
    testkit::Game g(herotest::files(R"({"name": "Hero", "components": [{"type": "Animator", "controller": "hero"},
        {"type": "HeroController", "p_hitcol": [null, null]}]})"));
    g.frames(1);
    auto* c = g.find("Hero")->get_component<HeroController>();
    c->onpunchbtn();
    g.seconds(0.8);
    EXPECT_EQ(herotest::count_logged(g, "p_hitcol has 2 entries"), 1);
    // The parameter is written twice, with the blow's number and then with 0, even though there is
    // no volume to switch.
    EXPECT_EQ(herotest::count_events(g, "anim", "Hero", "Punch"), 2);  // on, then off
}

}  // namespace
