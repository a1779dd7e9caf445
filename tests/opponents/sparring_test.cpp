// The sparring figure: its attacks in any state, the reset 0.1 s after each press, the last target.
#include <gtest/gtest.h>

#include <functional>

#include "arena.h"
#include "engine/animation.h"
#include "opponents/ActionReactionAnim.h"

namespace {

// Seen from the Fighter at the origin, A lies along +Z and B along -X. The two directions are
// perpendicular, so the final facing tells which entry of the enemy list was used.
const char* ring = R"J({"name": "Sparring", "components": [{"type": "ActionReactionAnim", "player": "Fighter", "enemy": ["A", "B"]}]},
    {"name": "Fighter", "components": [{"type": "Animator", "controller": "melee_enemy"}]},
    {"name": "A", "position": [0, 0, 5]}, {"name": "B", "position": [-4, 0, 0]})J";

TEST(Sparring, EachButtonPlaysItsAttackTowardsTheLastTargetAndResetsATenthLater) {
    testkit::Game g(arena::files(ring), R"({"fps": 100})");
    g.frames(1);
    auto* sparring = g.find("Sparring")->get_component<ActionReactionAnim>();
    auto* animator = g.find("Fighter")->get_component<engine::Animator>();
    // The order matters: index n - 1 must hold the button that sets HitNumber to n, punches 1 to 3
    // and then kicks 4 to 6.
    const std::vector<std::function<void()>> buttons = {
        [&] { sparring->PunchButton1(); }, [&] { sparring->PunchButton2(); }, [&] { sparring->PunchButton3(); },
        [&] { sparring->KickButton1(); },  [&] { sparring->KickButton2(); },  [&] { sparring->KickButton3(); }};
    for (int n = 1; n <= 6; ++n) {
        buttons[static_cast<size_t>(n - 1)]();
        EXPECT_EQ(animator->get_int("HitNumber"), n);
        // Half a second is well past the reset at 0.1 s, so the next press starts from 0.
        g.seconds(0.5);
        EXPECT_EQ(animator->get_int("HitNumber"), 0) << n;
    }
    EXPECT_EQ(arena::count(g, "anim", "Fighter", "HitTrigger"), 6);
    // B at (-4, 0, 0) is the last entry of the list, and its direction normalises to (-1, 0, 0).
    EXPECT_NEAR(glm::distance(g.find("Fighter")->transform().forward(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
}

TEST(Sparring, ASecondPressWithinATenthSetsTheNumberAgainAndTheFirstResetClearsIt) {
    testkit::Game g(arena::files(ring), R"({"fps": 100})");
    g.frames(1);
    auto* sparring = g.find("Sparring")->get_component<ActionReactionAnim>();
    auto* animator = g.find("Fighter")->get_component<engine::Animator>();
    sparring->PunchButton1();
    g.frames(5);
    sparring->KickButton2();  // in the middle of the first attack: no state test
    EXPECT_EQ(animator->get_int("HitNumber"), 5);
    // At 100 frames a second the second press came at 0.05 s. Its own reset is due at 0.15 s, so a
    // zero at 0.11 s can come just from the first press's reset, which the second press did not
    // cancel.
    g.frames(6);  // 0.11 s after the first press
    EXPECT_EQ(animator->get_int("HitNumber"), 0);
    EXPECT_EQ(arena::count(g, "anim", "Fighter", "HitTrigger"), 2);
}

}  // namespace
