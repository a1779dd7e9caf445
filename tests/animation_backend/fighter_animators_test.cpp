// The hero's and the melee enemy's controllers, driven the way the fighting code drives them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "animation_backend/helpers.h"

namespace engine::backend::anim {
namespace {

using testing::entered;
using testing::run;

// Builds the path from the source directory, so the tests read the shipped content from whatever
// directory they run in. A file that can't be opened reaches the parser as empty text. A parse
// error is thrown, which gtest reports as the failure of the calling test.
std::shared_ptr<const ControllerData> load(const std::string& file) {
    std::string path = std::string(BRAWL_SOURCE_DIR) + "/content/animators/" + file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ParseResult r = parse_controller(text.str(), path);
    if (!r.controller) throw std::runtime_error(r.error);
    return r.controller;
}

// Any warning means the game uses a name or type the file does not define.
ControllerInstance load_checked(const std::string& file) {
    // ADD_FAILURE records the warning without leaving the test, so later warnings show up as well.
    return ControllerInstance(load(file), [](const std::string& w) { ADD_FAILURE() << w; });
}

// Sets an int and fires a trigger (none when empty), sets the int back to 0 after reset_after
// seconds as the game's delayed reset calls do, and gathers the states entered meanwhile.
std::vector<std::string> press(ControllerInstance& c, const std::string& number, int value, const std::string& trigger,
                               float reset_after, float seconds) {
    constexpr float dt = 1.0f / 60.0f;
    c.set_int(number, value);
    if (!trigger.empty()) c.set_trigger(trigger);
    std::vector<std::string> states;
    for (float t = 0.0f; t < seconds; t += dt) {
        // Tested before the frame is evaluated: with reset_after at 0.1 about the first six frames
        // see the value, and the later ones see 0. The run must last longer than reset_after, or
        // the number stays set for the next call.
        if (t >= reset_after) c.set_int(number, 0);
        for (std::string& s : entered(c.evaluate(dt))) states.push_back(std::move(s));
    }
    return states;
}

// One row of the move table: what the fighting code sets and the state it should get. An empty
// trigger means that the number alone starts the move, and those rows hold it for 0.7 s instead of
// 0.1.
struct Move {
    const char* label;
    const char* file;
    const char* number;
    int value;
    const char* trigger;
    float reset_after;  // the caller's delayed reset of the number
    const char* state;  // played, then the controller returns to its base state
    // gtest finds this by argument lookup and prints the label in place of the raw bytes.
    friend void PrintTo(const Move& m, std::ostream* os) { *os << m.label; }
};

class MoveTest : public ::testing::TestWithParam<Move> {};

TEST_P(MoveTest, PlaysItsStateOnceAndReturnsToTheBaseState) {
    const Move& m = GetParam();
    ControllerInstance c = load_checked(m.file);
    // Settles the controller in its base state and discards that entry, so the list from press
    // begins with the move. The base is read from the controller because the two files differ in
    // it.
    c.evaluate(0.5f);
    std::string base = c.current_state().name;
    // The whole list is compared, so a move that starts twice fails: a number or trigger left over
    // would give the state, the base and the state again. Four seconds must outlast the longest
    // move and its way back.
    EXPECT_EQ(press(c, m.number, m.value, m.trigger, m.reset_after, 4.0f), (std::vector<std::string>{m.state, base}));
}

// HitNumber runs through punches and then kicks: 1 to 3 are Punch 1 to 3, and 4 to 6 are Kick 1 to
// 3. The labels become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Protocol, MoveTest,
    ::testing::Values(Move{"HeroPunch1", "hero.json", "HitNumber", 1, "HitTrigger", 0.1f, "Punch 1"},
                      Move{"HeroPunch2", "hero.json", "HitNumber", 2, "HitTrigger", 0.1f, "Punch 2"},
                      Move{"HeroPunch3", "hero.json", "HitNumber", 3, "HitTrigger", 0.1f, "Punch 3"},
                      Move{"HeroKick1", "hero.json", "HitNumber", 4, "HitTrigger", 0.1f, "Kick 1"},
                      Move{"HeroKick2", "hero.json", "HitNumber", 5, "HitTrigger", 0.1f, "Kick 2"},
                      Move{"HeroKick3", "hero.json", "HitNumber", 6, "HitTrigger", 0.1f, "Kick 3"},
                      Move{"HeroReaction", "hero.json", "ReactionNumber", 4, "ReactionTrigger", 0.1f, "Reaction 4"},
                      Move{"HeroControllerPunch", "hero.json", "Punch", 2, "", 0.7f, "KB_p_Hook_L"},
                      Move{"HeroControllerKick", "hero.json", "Kick", 1, "", 0.7f, "KB_p_MidKickStraight_R"},
                      Move{"EnemyPunch1", "melee_enemy.json", "HitNumber", 1, "HitTrigger", 0.1f, "Punch 1"},
                      Move{"EnemyPunch2", "melee_enemy.json", "HitNumber", 2, "HitTrigger", 0.1f, "Punch 2"},
                      Move{"EnemyKick3", "melee_enemy.json", "HitNumber", 6, "HitTrigger", 0.1f, "Kick 3"},
                      Move{"EnemyReaction", "melee_enemy.json", "ReactionNumber", 1, "ReactionTrigger", 0.1f,
                           "Reaction 1"}),
    [](const auto& info) { return std::string(info.param.label); });

// During a transition current_state() still names the state being left. Code that asks it right
// after a press sees Idle and must look at next_state() to learn of the punch.
TEST(HeroAnimator, PunchOneFromIdleIsStillIdleUntilItsTransitionEnds) {
    ControllerInstance c = load_checked("hero.json");
    c.evaluate(0.5f);
    c.set_int("HitNumber", 1);
    c.set_trigger("HitTrigger");
    c.evaluate(1.0f / 60.0f);
    EXPECT_EQ(c.current_state().name, "Idle");
    // An assertion, not an expectation, because the next line dereferences next_state().
    ASSERT_TRUE(c.in_transition());
    EXPECT_EQ(c.next_state()->name, "Punch 1");
}

// A controller file and the state it rests in, written out here so that the test also pins the
// base state.
struct Fighter {
    const char* file;
    const char* base;
    friend void PrintTo(const Fighter& f, std::ostream* os) { *os << f.file; }
};

class FighterTest : public ::testing::TestWithParam<Fighter> {};

TEST_P(FighterTest, BlowDuringAReactionPlaysTheNewReaction) {
    ControllerInstance c = load_checked(GetParam().file);
    // Long enough to finish the transition into the reaction and reset its number, short enough to
    // be still inside it.
    press(c, "ReactionNumber", 2, "ReactionTrigger", 0.1f, 0.3f);
    ASSERT_EQ(c.current_state().name, "Reaction 2");
    ASSERT_TRUE(c.current_state().tag == "HitTag");

    // What a landing blow does when the victim is already reacting.
    c.set_trigger("ActionToReaction");
    // ActionToReaction was set without evaluating, so it and ReactionTrigger are both pending in
    // the first frame of press. The single entry shows that the new reaction starts without
    // passing through the base state.
    EXPECT_EQ(press(c, "ReactionNumber", 5, "ReactionTrigger", 0.1f, 0.3f), std::vector<std::string>{"Reaction 5"});
    EXPECT_EQ(c.current_state().tag, "HitTag");

    c.set_trigger("ActionToReaction");
    // The same number again must restart Reaction 5 from within itself. The longer run then lets
    // it end and return to the base once.
    EXPECT_EQ(press(c, "ReactionNumber", 5, "ReactionTrigger", 0.1f, 3.0f),
              (std::vector<std::string>{"Reaction 5", GetParam().base}));
}

INSTANTIATE_TEST_SUITE_P(Both, FighterTest,
                         ::testing::Values(Fighter{"hero.json", "Idle"}, Fighter{"melee_enemy.json", "Movement"}));

TEST(MeleeEnemyAnimator, DeathInterruptsAnAttackAndIsFinal) {
    ControllerInstance c = load_checked("melee_enemy.json");
    // HitNumber 4 is Kick 1, and 0.3 s leaves the enemy in the middle of it.
    press(c, "HitNumber", 4, "HitTrigger", 0.1f, 0.3f);
    ASSERT_EQ(c.current_state().name, "Kick 1");
    c.set_trigger("Death");
    run(c, 0.3f);
    EXPECT_EQ(c.current_state().name, "Death");

    c.set_trigger("ActionToReaction");
    // An empty list is stricter than the check of the final state: it rules out a short visit to a
    // reaction that falls back to Death within the five seconds.
    EXPECT_TRUE(press(c, "ReactionNumber", 1, "ReactionTrigger", 0.1f, 5.0f).empty());
    EXPECT_EQ(c.current_state().name, "Death");
}

// The hero's final state and trigger are called Dead, the enemy's Death; the names are not
// interchangeable.
TEST(HeroAnimator, DeadIsFinal) {
    ControllerInstance c = load_checked("hero.json");
    c.set_trigger("Dead");
    run(c, 0.5f);
    ASSERT_EQ(c.current_state().name, "Dead");
    // These inputs pile up unevaluated until press runs, so all of them try to leave Dead at once,
    // together with the punch.
    c.set_trigger("Bodyhit");
    c.set_trigger("Firethrow");
    c.set_bool("Ruri", true);
    EXPECT_TRUE(press(c, "Punch", 1, "", 0.7f, 5.0f).empty());
}

TEST(HeroAnimator, IdleStatesFollowFormAndFlight) {
    ControllerInstance c = load_checked("hero.json");
    // Enters the default state first, so that its notice doesn't appear in the lists below.
    c.evaluate(0.1f);
    c.set_bool("Ruri", true);
    EXPECT_EQ(entered(run(c, 1.0f)), std::vector<std::string>{"Idle 0"});
    c.set_bool("Ruri", false);
    c.set_bool("flymode", true);
    // Both flags change before one run, yet the way from Idle 0 to Idle 1 leads through plain
    // Idle, and the list records that stop.
    EXPECT_EQ(entered(run(c, 1.0f)), (std::vector<std::string>{"Idle", "Idle 1"}));
    // A controller punch starts in every idle and comes back to the idle it left.
    EXPECT_EQ(press(c, "Punch", 1, "", 0.7f, 3.0f), (std::vector<std::string>{"KB_p_Jab_R", "Idle 1"}));
}

TEST(HeroAnimator, MovesBetweenIdleAndMovementWithSpeed) {
    ControllerInstance c = load_checked("hero.json");
    c.evaluate(0.1f);
    c.set_float("Speed", 0.8f);
    // Exactly one entry in a second also shows that a steady speed doesn't make the controller
    // flip between the two states.
    EXPECT_EQ(entered(run(c, 1.0f)), std::vector<std::string>{"Movement"});
    c.set_float("Speed", 0.0f);
    EXPECT_EQ(entered(run(c, 1.0f)), std::vector<std::string>{"Idle"});
}

// A parameter as the game uses it: the file, the exact spelling and the type of the setter it is
// passed to.
struct Name {
    const char* file;
    const char* name;
    ParamType type;
    friend void PrintTo(const Name& n, std::ostream* os) { *os << n.file << " " << n.name; }
};

class ParameterNameTest : public ::testing::TestWithParam<Name> {};

TEST_P(ParameterNameTest, IsDefinedWithTheTypeTheGameSetsItAs) {
    // Reads the parsed data without an instance, since only the declarations matter here.
    std::shared_ptr<const ControllerData> data = load(GetParam().file);
    int index = data->find_parameter(GetParam().name);
    // A name that isn't found gives a negative index, which must stop the test before it is used
    // on the vector.
    ASSERT_GE(index, 0);
    EXPECT_EQ(data->parameters[index].type, GetParam().type);
}

// Names are spelled as declared, lower case included. carrystate, rescue and Paint are driven by
// no other test here, so these rows alone guard them.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ParameterNameTest,
    ::testing::Values(
        Name{"hero.json", "HitNumber", ParamType::Int}, Name{"hero.json", "HitTrigger", ParamType::Trigger},
        Name{"hero.json", "ReactionNumber", ParamType::Int}, Name{"hero.json", "ReactionTrigger", ParamType::Trigger},
        Name{"hero.json", "ActionToReaction", ParamType::Trigger}, Name{"hero.json", "Dead", ParamType::Trigger},
        Name{"hero.json", "Bodyhit", ParamType::Trigger}, Name{"hero.json", "Ruri", ParamType::Bool},
        Name{"hero.json", "Firethrow", ParamType::Trigger}, Name{"hero.json", "flymode", ParamType::Bool},
        Name{"hero.json", "Punch", ParamType::Int}, Name{"hero.json", "Kick", ParamType::Int},
        Name{"hero.json", "Speed", ParamType::Float}, Name{"hero.json", "carrystate", ParamType::Bool},
        Name{"hero.json", "rescue", ParamType::Trigger}, Name{"hero.json", "Paint", ParamType::Trigger},
        Name{"melee_enemy.json", "HitNumber", ParamType::Int},
        Name{"melee_enemy.json", "HitTrigger", ParamType::Trigger},
        Name{"melee_enemy.json", "ReactionNumber", ParamType::Int},
        Name{"melee_enemy.json", "ReactionTrigger", ParamType::Trigger},
        Name{"melee_enemy.json", "ActionToReaction", ParamType::Trigger},
        Name{"melee_enemy.json", "Death", ParamType::Trigger}));

}  // namespace
}  // namespace engine::backend::anim
