// Which transition a controller takes, and when.
#include <gtest/gtest.h>

#include <functional>

#include "animation_backend/helpers.h"

namespace engine::backend::anim {
namespace {

using testing::controller;
using testing::entered;
using testing::run;

// Small controllers are set up with parameters and triggers, stepped, and checked for the state
// they are in or the entries they report. This helper builds a two-state controller whose single
// transition carries the given condition, and a table tries it with the parameter at, above or
// below its bound. The later tests use fixed controllers to pin how triggers are consumed, which
// transition goes first, when exit times are due and what happens during a timed transition.
// Parameters must be set before the evaluation that should see them, because transitions are
// decided there; play is the exception and jumps at once.
std::string with_condition(const std::string& condition) {
    return R"({
      "parameters": [{"name": "Number", "type": "int"}, {"name": "Rate", "type": "float"},
                     {"name": "Flag", "type": "bool"}, {"name": "Go", "type": "trigger"}],
      "default_state": "Idle",
      "states": [{"name": "Idle", "length": 1, "loop": true,
                  "transitions": [{"to": "Target", "conditions": [)" +
           condition + R"(]}]},
                 {"name": "Target", "length": 1, "loop": true}]})";
}

// A condition, the action that sets the parameter up and whether the transition must then be
// taken. The label is also the test name, so it must be unique and without spaces.
struct ConditionCase {
    const char* label;
    std::string condition;
    // Run on a fresh controller before its single evaluation. A std::function, because the rows
    // mix lambdas of different types, with and without a captured value.
    std::function<void(ControllerInstance&)> set;
    bool taken;
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.label; }
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, TransitionIsTakenExactlyWhenItsConditionHolds) {
    ControllerInstance c(controller(with_condition(GetParam().condition)));
    GetParam().set(c);
    // One short step is enough, as the transition has neither an exit time nor a duration: it is
    // decided and finished in the same evaluation.
    c.evaluate(0.02f);
    EXPECT_EQ(c.current_state().name, GetParam().taken ? "Target" : "Idle");
}

// The integer conditions share the bound 2, so the rows can put the parameter on it or to either
// side of it.
const std::string int_equals = R"({"parameter": "Number", "mode": "equals", "value": 2})";
const std::string int_not_equals = R"({"parameter": "Number", "mode": "not_equals", "value": 2})";
const std::string int_greater = R"({"parameter": "Number", "mode": "greater", "value": 2})";
const std::string int_less = R"({"parameter": "Number", "mode": "less", "value": 2})";
// 0.5 is exact in binary, so the rows that set the rate to 0.5f test true equality with the bound
// and not a rounding accident.
const std::string float_greater = R"({"parameter": "Rate", "mode": "greater", "value": 0.5})";
const std::string float_less = R"({"parameter": "Rate", "mode": "less", "value": 0.5})";
// The mode itself carries the wanted value for bools and triggers, so these conditions have no
// "value" key.
const std::string bool_true = R"({"parameter": "Flag", "mode": "true"})";
const std::string bool_false = R"({"parameter": "Flag", "mode": "false"})";
const std::string trigger_set = R"({"parameter": "Go", "mode": "set"})";

// Returns a setter that holds its own copy of v, so it stays valid in the table after this call
// has ended; rate and flag work alike.
auto number(int v) { return [v](ControllerInstance& c) { c.set_int("Number", v); }; }
auto rate(float v) { return [v](ControllerInstance& c) { c.set_float("Rate", v); }; }
auto flag(bool v) { return [v](ControllerInstance& c) { c.set_bool("Flag", v); }; }

// The "AtBound" rows fix that greater and less are strict: with bound 2, a number of 2 satisfies
// neither. Rows that expect no transition matter as much as the others, since they catch a
// condition that holds regardless of its parameter.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, ConditionTest,
    ::testing::Values(ConditionCase{"IntEqualsHit", int_equals, number(2), true},
                      ConditionCase{"IntEqualsMiss", int_equals, number(3), false},
                      ConditionCase{"IntNotEqualsHit", int_not_equals, number(5), true},
                      ConditionCase{"IntNotEqualsMiss", int_not_equals, number(2), false},
                      ConditionCase{"IntGreaterHit", int_greater, number(3), true},
                      ConditionCase{"IntGreaterAtBound", int_greater, number(2), false},
                      ConditionCase{"IntLessHit", int_less, number(1), true},
                      ConditionCase{"IntLessAtBound", int_less, number(2), false},
                      ConditionCase{"FloatGreaterHit", float_greater, rate(0.6f), true},
                      ConditionCase{"FloatGreaterAtBound", float_greater, rate(0.5f), false},
                      ConditionCase{"FloatLessHit", float_less, rate(0.4f), true},
                      ConditionCase{"FloatLessAtBound", float_less, rate(0.5f), false},
                      ConditionCase{"BoolTrueHit", bool_true, flag(true), true},
                      ConditionCase{"BoolTrueMiss", bool_true, flag(false), false},
                      ConditionCase{"BoolFalseHit", bool_false, flag(false), true},
                      ConditionCase{"BoolFalseMiss", bool_false, flag(true), false},
                      ConditionCase{"TriggerSet", trigger_set, [](ControllerInstance& c) { c.set_trigger("Go"); }, true},
                      ConditionCase{"TriggerUnset", trigger_set, [](ControllerInstance&) {}, false},
                      ConditionCase{"TriggerReset", trigger_set,
                                    [](ControllerInstance& c) {
                                        c.set_trigger("Go");
                                        // Clears the trigger before any evaluation has seen it, so
                                        // the transition must find it unset.
                                        c.reset_trigger("Go");
                                    },
                                    false}),
    [](const auto& info) { return std::string(info.param.label); });

// An attack: "Go" with "Number" 1 starts it, and it returns to Idle by itself.
constexpr const char* attack = R"({
  "parameters": [{"name": "Number", "type": "int"}, {"name": "Go", "type": "trigger"},
                 {"name": "Other", "type": "trigger"}],
  "default_state": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Attack", "conditions": [{"parameter": "Go", "mode": "set"},
                                                    {"parameter": "Number", "mode": "equals", "value": 1}]}]},
    {"name": "Attack", "length": 1,
     "transitions": [{"to": "Idle", "exit_time": 0.75}]}]})";

TEST(Trigger, StaysSetUntilATransitionConsumesIt) {
    ControllerInstance c(controller(attack));
    c.set_trigger("Go");
    // "Go" is set, but "Number" is not yet 1, so the transition's conditions hold in part. A
    // transition that is looked at and not taken must leave the trigger alone.
    run(c, 0.5f);
    EXPECT_EQ(c.current_state().name, "Idle");

    c.set_int("Number", 1);
    // With the number now 1, the trigger set half a second earlier completes the conditions.
    c.evaluate(0.02f);
    EXPECT_EQ(c.current_state().name, "Attack");

    // Consumed: back in Idle the same number alone does not start the attack again.
    run(c, 1.0f);
    // The one-second run covers the exit at 0.75 of "Attack", whose length is 1, and the way back
    // to "Idle". This is an assertion because the check below would prove nothing from another
    // state.
    ASSERT_EQ(c.current_state().name, "Idle");
    run(c, 0.5f);
    EXPECT_EQ(c.current_state().name, "Idle");
}

TEST(Trigger, OnlyTheTriggersOfTheTakenTransitionAreConsumed) {
    ControllerInstance c(controller(R"({
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Other", "type": "trigger"}],
      "default_state": "Idle",
      "states": [
        {"name": "Idle", "length": 1, "loop": true,
         "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "set"}]}]},
        {"name": "A", "length": 1, "loop": true,
         "transitions": [{"to": "B", "conditions": [{"parameter": "Other", "mode": "set"}]}]},
        {"name": "B", "length": 1, "loop": true}]})"));
    c.set_trigger("Go");
    c.set_trigger("Other");
    // "Idle" is reported too, since entering the default state counts. Taking the step to "A" must
    // use up "Go" but keep "Other", which then leads from "A" to "B"; clearing both would end the
    // list at "A".
    EXPECT_EQ(entered(run(c, 0.1f)), (std::vector<std::string>{"Idle", "A", "B"}));
}

TEST(Trigger, OneTransitionPerEvaluation) {
    ControllerInstance c(controller(attack));
    // Lets the entry into "Idle" be reported now, so that the list checked below holds just what
    // the next evaluation does.
    c.evaluate(0.02f);
    c.set_int("Number", 1);
    c.set_trigger("Go");
    EXPECT_EQ(entered(c.evaluate(0.02f)), std::vector<std::string>{"Attack"});
}

// "Go" appears both in a transition of "Idle" and in an any-state one, so the tests can tell which
// is looked at first. "Hurt" is reachable through two any-state transitions that differ in
// can_reenter, and "Dead" opts out of them.
constexpr const char* any_state = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
                 {"name": "Again", "type": "trigger"}],
  "default_state": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go", "mode": "set"}]}]},
    {"name": "Walk", "length": 1, "loop": true},
    {"name": "Hurt", "length": 1, "loop": true},
    {"name": "Dead", "length": 1, "ignore_any_state": true}],
  "any_state": [
    {"to": "Hurt", "conditions": [{"parameter": "Go", "mode": "set"}]},
    {"to": "Hurt", "conditions": [{"parameter": "Again", "mode": "set"}], "can_reenter": true},
    {"to": "Dead", "conditions": [{"parameter": "Hit", "mode": "set"}]}]})";

TEST(AnyState, IsCheckedBeforeTheCurrentStatesTransitions) {
    ControllerInstance c(controller(any_state));
    c.set_trigger("Go");
    c.evaluate(0.02f);
    // "Go" satisfies both "Idle" to "Walk" and any state to "Hurt". Ending in "Hurt" shows the
    // order; the other way round it would be "Walk".
    EXPECT_EQ(c.current_state().name, "Hurt");
}

TEST(AnyState, ReentersTheCurrentStateOnlyWhenAllowed) {
    ControllerInstance c(controller(any_state));
    c.play("Hurt");
    // Moves well into "Hurt" and uses up the notice of its entry, so a restart would show both as
    // a new entry and as a drop in the time.
    run(c, 0.5f);

    c.set_trigger("Go");  // its any-state transition may not restart "Hurt"
    EXPECT_TRUE(entered(c.evaluate(0.02f)).empty());
    EXPECT_GT(c.normalized_time(), 0.5f);

    c.set_trigger("Again");
    // The transition with can_reenter comes after the refused one in the list, so a refusal must
    // not end the search.
    EXPECT_EQ(entered(c.evaluate(0.02f)), std::vector<std::string>{"Hurt"});
    // A re-entry starts the state over: the time falls from above 0.5 to less than 0.05.
    EXPECT_LT(c.normalized_time(), 0.05f);
}

TEST(AnyState, DoesNotLeaveAStateThatIgnoresIt) {
    ControllerInstance c(controller(any_state));
    c.set_trigger("Hit");
    c.evaluate(0.02f);
    ASSERT_EQ(c.current_state().name, "Dead");
    // From another state of this controller "Again" would lead to "Hurt", as that transition has
    // no other condition. The second that follows gives it ample chance to be taken.
    c.set_trigger("Again");
    run(c, 1.0f);
    EXPECT_EQ(c.current_state().name, "Dead");
}

TEST(ExitTime, TransitionWaitsUntilTheNormalisedTimeHasReachedIt) {
    ControllerInstance c(controller(attack));
    c.play("Attack");
    float before = 0.0f;
    while (c.current_state().name == "Attack" && before < 2.0f) {
        // Keeps the time from just before each evaluation, so after the loop it holds the time at
        // which the transition was found due. In steps of 0.04 that is 0.76, the first multiple at
        // or past 0.75; one step earlier, at 0.72, it must still wait.
        before = c.normalized_time();
        c.evaluate(0.04f);
    }
    EXPECT_EQ(c.current_state().name, "Idle");
    EXPECT_GE(before, 0.75f);
    // The upper bound is one step past the exit time, so leaving an evaluation too late fails as
    // well.
    EXPECT_LT(before, 0.79f);
}

TEST(ExitTime, OfALoopingStateComesRoundInEveryPass) {
    ControllerInstance c(controller(R"({
      "parameters": [{"name": "Flag", "type": "bool"}],
      "default_state": "Loop",
      "states": [
        {"name": "Loop", "length": 1, "loop": true,
         "transitions": [{"to": "Next", "exit_time": 0.5, "conditions": [{"parameter": "Flag", "mode": "true"}]}]},
        {"name": "Next", "length": 1}]})"));
    // Ends 0.2 into the second pass, beyond the first exit point at 0.5 and short of the second at
    // 1.5.
    run(c, 1.2f);  // the first pass went by with the condition false
    c.set_bool("Flag", true);
    run(c, 0.25f);  // 0.45 into the second pass
    // The flag is true now, but the time is about 1.45. Having passed 0.5 in the first pass must
    // not count, otherwise the transition would have been taken already.
    EXPECT_EQ(c.current_state().name, "Loop");
    run(c, 0.1f);
    // At about 1.55 the second exit point has been passed with the condition true.
    EXPECT_EQ(c.current_state().name, "Next");
}

TEST(Transition, DuringItTheCurrentStateIsStillTheSource) {
    ControllerInstance c(controller(R"({
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Hit", "type": "trigger"}],
      "default_state": "Idle",
      "states": [
        {"name": "Idle", "length": 1, "loop": true,
         "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go", "mode": "set"}], "duration": 0.25}]},
        {"name": "Walk", "length": 1, "loop": true},
        {"name": "Hurt", "length": 1, "loop": true}],
      "any_state": [{"to": "Hurt", "conditions": [{"parameter": "Hit", "mode": "set"}]}]})"));
    c.evaluate(0.5f);
    c.set_trigger("Go");
    // The transition to "Walk" starts in this step, yet no entry is reported: with a duration of
    // 0.25 that waits until the transition ends.
    EXPECT_TRUE(entered(c.evaluate(0.1f)).empty());
    EXPECT_EQ(c.current_state().name, "Idle");
    EXPECT_NEAR(c.normalized_time(), 0.6f, 1e-5f);
    EXPECT_TRUE(c.in_transition());
    // An assertion, since the next line dereferences the pointer.
    ASSERT_NE(c.next_state(), nullptr);
    EXPECT_EQ(c.next_state()->name, "Walk");

    // No transition starts while one is in progress; the trigger waits.
    c.set_trigger("Hit");
    c.evaluate(0.1f);
    EXPECT_EQ(c.current_state().name, "Idle");

    // The destination has played since the transition started.
    EXPECT_EQ(entered(c.evaluate(0.1f)), std::vector<std::string>{"Walk"});
    EXPECT_FALSE(c.in_transition());
    // Three steps of 0.1 have passed since the start, and all count for "Walk", which gives 0.3.
    // Counting from the end of the transition at 0.25 would give 0.05.
    EXPECT_NEAR(c.normalized_time(), 0.3f, 1e-5f);

    // The trigger set during the transition was kept, so the first evaluation after it takes the
    // any-state transition to "Hurt".
    c.evaluate(0.02f);
    EXPECT_EQ(c.current_state().name, "Hurt");
}

TEST(Play, JumpsAtOnceAndReportsTheEntryAtTheNextEvaluation) {
    ControllerInstance c(controller(attack));
    // Uses up the entry into the default state and moves the time off 0, so the checks after play
    // cannot pass by accident.
    EXPECT_EQ(entered(c.evaluate(0.3f)), std::vector<std::string>{"Idle"});
    c.play("Attack");
    EXPECT_EQ(c.current_state().name, "Attack");
    // Exactly zero: the time starts over with the jump, and nothing has been evaluated since.
    EXPECT_EQ(c.normalized_time(), 0.0f);
    EXPECT_EQ(entered(c.evaluate(0.1f)), std::vector<std::string>{"Attack"});
}

}  // namespace
}  // namespace engine::backend::anim
