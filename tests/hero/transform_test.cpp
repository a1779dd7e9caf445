// The giant form: the bar's charge and drain per frame, the change to the giant and back with
// the chosen character's body and rig, the hero counting as giant from the button on; hammers.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/ui.h"
#include "fixtures.h"
#include "hero/Hammer_Spawn.h"
#include "hero/RuriTransformManager_AR.h"
#include "kits/GroundMovement.h"
#include "kits/UiScaleAnimation.h"

namespace {

const char* giant_scene = R"({"name": "GameController", "components": [{"type": "AudioSource"},
    {"type": "GameDialogs_AR", "PauseBtn": "Canvas/Pause", "mobileControls": "Canvas/Controls"}]},
  {"name": "Canvas", "children": [
    {"name": "TransformBar", "components": [{"type": "Image", "fill_amount": 0}]},
    {"name": "TransformBtn", "components": [{"type": "UiScaleAnimation"}]},
    {"name": "PantherBtn"}, {"name": "AntBtn"}, {"name": "HulkBtn"},
    {"name": "Pause"}, {"name": "Controls"}]},
  {"name": "Hero", "tag": "Player", "components": [
    {"type": "Animator", "controller": "hero"}, {"type": "Rigidbody", "freeze_rotation_x": true, "freeze_rotation_y": true, "freeze_rotation_z": true},
    {"type": "HeroController"}, {"type": "GroundMovement", "runSpeed": 0.7},
    {"type": "PlayerChange", "players": ["Hero/Body0", "Hero/Body1"], "avater": ["Rig0", "Rig1"]},
    {"type": "EffectTrigger", "effect": "Hero/Aura"},
    {"type": "RuriTransformManager_AR", "player_transformbar": "Canvas/TransformBar", "Button": "Canvas/TransformBtn",
     "bighulk": "Hero/Giant", "transformbtn": "Canvas/TransformBtn", "transformbtnpan": "Canvas/PantherBtn",
     "transformbtnant": "Canvas/AntBtn", "transformbtnhulk": "Canvas/HulkBtn", "bigavatar": "GiantRig"}],
   "children": [{"name": "Body0", "active": false}, {"name": "Body1", "active": false}, {"name": "Giant", "active": false},
                {"name": "Aura"}]})";

struct Giant {
    // The saved choice 1 picks the second entry of both lists, so Body1 and Rig1 are expected
    // throughout. The frame run here already charges the bar once, which every frame count below
    // has to include.
    Giant() : g(herotest::files(giant_scene), R"({"prefs": {"SelectedHorse": 1}})") { g.frames(1); }
    RuriTransformManager_AR& ruri() { return *g.find("Hero")->get_component<RuriTransformManager_AR>(); }
    engine::Image& bar() { return *g.find("Canvas/TransformBar")->get_component<engine::Image>(); }
    engine::Animator& anim() { return *g.find("Hero")->get_component<engine::Animator>(); }
    GroundMovement& ground() { return *g.find("Hero")->get_component<GroundMovement>(); }
    // Looks at the whole parent chain, so an active object under an inactive parent counts as
    // hidden. The path must exist, because the result of the search is used unchecked.
    bool shown(const std::string& path) { return g.find(path)->active_in_hierarchy(); }
    testkit::Game g;
};

TEST(Transformation, ALevelStartsInNormalFormWithEveryTransformButtonHidden) {
    // The flag is static and outlives a game. Setting it before the scene loads proves that the
    // start of a level clears it.
    RuriTransformManager_AR::isRuri = true;  // left over from an earlier level
    Giant t;
    EXPECT_FALSE(RuriTransformManager_AR::isRuri);
    for (const char* btn : {"Canvas/TransformBtn", "Canvas/PantherBtn", "Canvas/AntBtn", "Canvas/HulkBtn"}) EXPECT_FALSE(t.shown(btn)) << btn;
    EXPECT_TRUE(t.shown("Hero/Body1"));  // the chosen character
}

TEST(Transformation, TheBarIsFullAfterFourHundredFramesAndThenShowsTheButton) {
    Giant t;  // one frame run: 0.0025
    // With the constructor's frame this makes 399 charges: 399 * 0.0025 = 0.9975, one short of
    // full.
    t.g.frames(398);
    EXPECT_FALSE(t.shown("Canvas/TransformBtn"));
    t.g.frames(1);
    // Four hundred float additions gather rounding error, hence the tolerance here. The exact
    // comparison further down holds because the value is capped.
    EXPECT_NEAR(t.bar().fill_amount(), 1.0f, 1e-4f);
    EXPECT_TRUE(t.shown("Canvas/TransformBtn"));
    // Without the cap, ten more frames would bring the bar to 1.025.
    t.g.frames(10);
    EXPECT_EQ(t.bar().fill_amount(), 1.0f);  // never above 1
    EXPECT_TRUE(t.shown("Canvas/TransformBtn"));
}

TEST(Transformation, TheHeroCountsAsGiantFromTheButtonAndLooksGiantTwoSecondsLater) {
    Giant t;
    t.g.frames(400);
    t.ruri().playertransformbighulk();
    // The flag changes inside the call, before any frame runs, while the body swap waits for two
    // seconds of game time.
    EXPECT_TRUE(RuriTransformManager_AR::isRuri);
    EXPECT_FALSE(t.shown("Canvas/TransformBtn"));
    EXPECT_FALSE(t.shown("Canvas/Pause"));
    EXPECT_FALSE(t.shown("Canvas/Controls"));
    EXPECT_EQ(herotest::count_events(t.g, "anim", "Hero", "Firethrow"), 1);
    // The two waits bracket the change: at 1.9 s the old body must still be there, at 2.1 s the
    // giant must have replaced it.
    t.g.seconds(1.9);
    EXPECT_FALSE(t.shown("Hero/Giant"));
    EXPECT_TRUE(t.shown("Hero/Body1"));
    t.g.seconds(0.2);
    EXPECT_TRUE(t.shown("Hero/Giant"));
    EXPECT_FALSE(t.shown("Hero/Body1"));
    EXPECT_EQ(t.anim().avatar->name, "GiantRig");
    EXPECT_TRUE(t.anim().get_bool("Ruri"));
    // The pause button and the controls are hidden just for the length of the change and come back
    // with the giant.
    EXPECT_TRUE(t.shown("Canvas/Pause"));
    EXPECT_TRUE(t.shown("Canvas/Controls"));
    EXPECT_FLOAT_EQ(t.ground().walkSpeed, 0.15f);
    EXPECT_FLOAT_EQ(t.ground().runSpeed, 0.5f);
}

TEST(Transformation, AFullBarLastsFourHundredSeventyFiveFramesOfGiantForm) {
    Giant t;
    t.bar().set_fill_amount(1.0f);
    t.ruri().playertransformbighulk();
    int frames = 0;
    // The flag ends the loop; the limit of 1000 keeps a form that fails to end from hanging the
    // test.
    while (RuriTransformManager_AR::isRuri && frames < 1000) {
        t.g.frames(1);
        ++frames;
    }
    // The drain is 0.002 a frame and the form ends at 0.05: (1 - 0.05) / 0.002 = 475. The two
    // seconds of the change are part of that, since the flag is set from the button on.
    EXPECT_EQ(frames, 475);
    EXPECT_NEAR(t.bar().fill_amount(), 0.05f, 1e-4f);
    t.g.frames(1);
    EXPECT_GT(t.bar().fill_amount(), 0.05f);  // charging again from where it was
}

TEST(Transformation, ChangingBackRestoresTheChosenCharacterAndItsSpeeds) {
    Giant t;
    t.bar().set_fill_amount(1.0f);
    t.ruri().playertransformbighulk();
    // Waits past the two-second change, so that the way back starts from a hero who already looks
    // like the giant.
    t.g.seconds(2.5);
    // One drain takes 0.051 to 0.049, just under the limit of 0.05, so a single frame triggers the
    // change back.
    t.bar().set_fill_amount(0.051f);
    t.g.frames(1);
    EXPECT_FALSE(RuriTransformManager_AR::isRuri);
    // The first event belongs to the change into the giant, the second to the change back, which
    // swaps the body in the same frame without a wait.
    EXPECT_EQ(herotest::count_events(t.g, "anim", "Hero", "Firethrow"), 2);
    EXPECT_TRUE(t.shown("Hero/Body1"));
    EXPECT_FALSE(t.shown("Hero/Body0"));
    EXPECT_FALSE(t.shown("Hero/Giant"));
    // The aura is active in the scene file, so its being hidden here is the work of the
    // transformation.
    EXPECT_FALSE(t.shown("Hero/Aura"));
    EXPECT_EQ(t.anim().avatar->name, "Rig1");
    EXPECT_FALSE(t.anim().get_bool("Ruri"));
    EXPECT_TRUE(t.shown("Canvas/Pause"));
    EXPECT_FLOAT_EQ(t.ground().walkSpeed, 0.15f);
    EXPECT_FLOAT_EQ(t.ground().runSpeed, 0.7f);
    // A repeated call must not play the animation again, so the count stays at 2.
    t.ruri().playertransformation();  // already normal: nothing
    EXPECT_EQ(herotest::count_events(t.g, "anim", "Hero", "Firethrow"), 2);
}

TEST(Transformation, TheTransformButtonStopsPulsing) {
    Giant t;
    t.g.frames(400);
    auto* pulse = t.g.find("Canvas/TransformBtn")->get_component<UiScaleAnimation>();
    EXPECT_TRUE(pulse->enabled());
    t.ruri().playertransformbighulk();
    // Reads the component's own switch, which is separate from the button object being hidden.
    EXPECT_FALSE(pulse->enabled());
}

// The hammer sits under a parent so that it can go off in two ways: by its own switch or with its
// shelf.
const char* hammer_scene = R"({"name": "Shelf", "children": [
    {"name": "Hammer", "position": [2, 0, 1], "components": [{"type": "Hammer_Spawn", "template": "hammer"}]}]})";

TEST(HammerSpawn, EverySwitchOffLeavesOneFreshHammerWhereItWas) {
    // The template gives no position, so a copy found at (2, 0, 1) must have taken it from the
    // hammer.
    testkit::Game g(herotest::files(hammer_scene, {{"templates/hammer.json", R"({"name": "hammer"})"}}));
    g.frames(1);
    engine::GameObject* hammer = g.find("Shelf/Hammer");
    hammer->set_active(false);
    ASSERT_EQ(g.events("spawn").size(), 1u);
    // The copy is found by a path without the shelf, so it stands at the top level and stays when
    // the shelf is switched off.
    EXPECT_EQ(g.find("hammer(Clone)")->transform().position(), glm::vec3(2, 0, 1));
    hammer->set_active(true);
    g.find("Shelf")->set_active(false);  // switched off with its shelf
    // The shelf has already turned the component off in effect. Clearing its own switch is no new
    // change, so the total stays at one copy per switch-off, two in all.
    hammer->get_component<Hammer_Spawn>()->set_enabled(false);  // already off: no second copy
    EXPECT_EQ(g.events("spawn").size(), 2u);
}

TEST(HammerSpawn, DestroyingTheHammerOrItsSceneLeavesNoCopy) {
    testkit::Game g(herotest::files(hammer_scene, {{"templates/hammer.json", R"({"name": "hammer"})"}}));
    g.frames(1);
    engine::destroy(g.find("Shelf"));
    // Destroying also ends the component's active life, much as a switch-off does. The extra frame
    // lets the removal run, so a copy made on that path would show in the event log.
    g.frames(1);
    EXPECT_TRUE(g.events("spawn").empty());
}

}  // namespace
