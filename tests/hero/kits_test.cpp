// The bought-in movement kit as the hero uses it: walking, footsteps, flight, the lift of the
// fly button, and the joystick's rest position.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/physics.h"
#include "fixtures.h"
#include "hero/HeroFlight.h"
#include "kits/GroundMovement.h"
#include "kits/Joystick.h"

namespace {

// Runs the kit's movement, flight and joystick by writing the stick position into the runtime's
// input state, advancing frames and reading back velocity, position, sound and UI placement. Mover
// builds the fixture hero for the walking and flying tests, while the joystick test has a scene of
// its own. A stick position stays in force until another is written, so a test that wants the hero
// to stop must write zero.
struct Mover {
    Mover() : g(herotest::files(herotest::moving_hero())) { g.frames(2); }
    engine::GameObject& hero() { return *g.find("Hero"); }
    engine::Rigidbody& body() { return *hero().get_component<engine::Rigidbody>(); }
    HeroFlight& flight() { return *hero().get_component<HeroFlight>(); }
    engine::AudioSource& steps() { return *g.find("Hero/Steps")->get_component<engine::AudioSource>(); }
    void stick(glm::vec2 at) { g.rt().input_state().joystick = at; }
    testkit::Game g;
};

TEST(GroundMovement, TheHeroWalksWhereTheStickPointsWithFootsteps) {
    Mover m;
    m.stick({1, 0});
    m.g.seconds(0.5);
    // Sideways the speed is 0.9, well away from the 4.2 that the scene's runSpeed of 0.7 would
    // give with the same factor of 6.
    EXPECT_NEAR(m.body().velocity().x, 0.15f * 6.0f, 0.1f);  // sideways: walking
    EXPECT_NEAR(m.body().velocity().z, 0.0f, 0.05f);
    EXPECT_GT(m.hero().transform().forward().x, 0.95f);  // turned to its way
    EXPECT_TRUE(m.steps().is_playing());
    m.stick({0, 0});
    m.g.frames(3);
    // The mask drops the vertical part, so small movements against the ground do not count.
    EXPECT_NEAR(glm::length(m.body().velocity() * glm::vec3(1, 0, 1)), 0.0f, 1e-3f);
    EXPECT_FALSE(m.steps().is_playing());
    EXPECT_NEAR(m.hero().transform().position().y, 1.0f, 0.05f);  // standing on the ground
}

TEST(FlightMovement, FlyingHoldsTheHeroUpAndLandingLetsItFall) {
    Mover m;
    m.stick({0, 1});
    m.g.seconds(0.3);
    EXPECT_TRUE(m.steps().is_playing());
    m.flight().flybtndown();
    // Checked before another frame runs: the press itself must silence the steps.
    EXPECT_FALSE(m.steps().is_playing());  // no footsteps in the air
    m.g.frames(1);
    m.flight().flybtnup();  // a tap: the stamina stops draining, the flight goes on
    EXPECT_TRUE(m.flight().flying());
    EXPECT_FALSE(m.body().use_gravity());
    // The climb lasts 2 s, so by now it is over and the hero has gone from height 1 to about 3.
    m.g.seconds(2.2);
    const float lifted = m.hero().transform().position().y;
    EXPECT_NEAR(lifted, 1.0f + 2.0f, 0.1f);  // 1 unit a second for 2 s
    EXPECT_FALSE(m.flight().goupcheck);
    EXPECT_GT(m.body().velocity().z, 3.0f);  // flying forward
    m.g.seconds(0.5);
    EXPECT_NEAR(m.hero().transform().position().y, lifted, 0.02f);  // holds its height
    // Only a request: the next frame carries it out and, as the hero is flying, ends the flight.
    m.flight().flybtn = true;
    m.g.frames(1);
    EXPECT_FALSE(m.flight().flying());
    EXPECT_TRUE(m.body().use_gravity());
    m.g.seconds(1.5);
    EXPECT_NEAR(m.hero().transform().position().y, 1.0f, 0.1f);
}

TEST(Joystick, ARestHoldsBothAxesAtZeroUntilTheNextDrag) {
    testkit::Game g(herotest::files(R"({"name": "Canvas", "children": [
        {"name": "Stick", "components": [{"type": "Joystick", "stick": "Canvas/Stick/Knob", "stickBase": "Canvas/Stick/Ring"}],
         "children": [{"name": "Knob", "components": [{"type": "UiRect", "anchored_position": [5, 5]}]},
                      {"name": "Ring", "components": [{"type": "UiRect", "anchored_position": [5, 5]}]}]}]})"));
    g.frames(1);
    auto* stick = g.find("Canvas/Stick")->get_component<Joystick>();
    auto* knob = g.find("Canvas/Stick/Knob")->get_component<engine::UiRect>();
    g.rt().input_state().joystick = {0.5f, -1};
    g.frames(1);
    EXPECT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_EQ(stick->Vertical(), -1.0f);
    // The knob sits 50 units per unit of stick from its rest at (5, 5): 5 + 25 = 30 and 5 - 50 =
    // -45.
    EXPECT_EQ(knob->anchored_position, glm::vec2(30, -45));
    stick->Joystickintialposition();
    // The input state still holds (0.5, -1) during these frames, so the zeros show that the rest
    // overrides an unchanged stick. The new value written below counts as the next drag.
    g.frames(3);
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_EQ(stick->Vertical(), 0.0f);
    EXPECT_EQ(knob->anchored_position, glm::vec2(5, 5));
    g.rt().input_state().joystick = {0, 1};
    g.frames(1);
    EXPECT_EQ(stick->Vertical(), 1.0f);
}

}  // namespace
