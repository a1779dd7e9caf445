// Reading controller files: what a good file gives, and what a bad one is told.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "animation_backend/helpers.h"

namespace engine::backend::anim {
namespace {

// Holds parse_controller to its two outcomes: a well-formed text gives a controller whose data is
// compared field by field, and a faulty one gives no controller but an error made of the file, the
// location and the message, in that order. The faulty texts are rows of a table, which the
// parameterised suite feeds one at a time to a single test body, so a further refusal needs a row
// and no new code. Small builders wrap a fragment in an otherwise valid file, and the locations in
// the rows depend on the layout they give.
TEST(Parse, ReadsEveryPartOfAFile) {
    // The order inside this text matters to the checks below. Idle is the default but stands
    // second, Punch's transition names Idle before Idle is listed, and the event at 0.9 comes
    // before the one at 0.1. A reader that resolved names while still walking the states, or kept
    // events as written, would fail.
    ParseResult r = parse_controller(R"({
      "avatar": "Hero", "root_motion": true,
      "parameters": [{"name": "HitNumber", "type": "int", "default": 2}, {"name": "Speed", "type": "float"},
                     {"name": "Ruri", "type": "bool", "default": true}, {"name": "HitTrigger", "type": "trigger"}],
      "default_state": "Idle",
      "states": [
        {"name": "Punch", "tag": "Attack", "length": 0.8, "speed": 1.5,
         "events": [{"time": 0.9, "operation": "Late"}, {"time": 0.1, "operation": "Early", "int": 3}],
         "transitions": [{"to": "Idle", "exit_time": 0.9, "duration": 0.1}]},
        {"name": "Idle", "length": 2, "loop": true, "ignore_any_state": true,
         "transitions": [{"to": "Punch", "conditions": [
             {"parameter": "HitTrigger", "mode": "set"}, {"parameter": "HitNumber", "mode": "not_equals", "value": 0},
             {"parameter": "Speed", "mode": "less", "value": 0.1}, {"parameter": "Ruri", "mode": "false"}]}]}],
      "any_state": [{"to": "Punch", "conditions": [{"parameter": "HitTrigger", "mode": "set"}],
                     "can_reenter": true}]})",
                                     "hero.json");
    // Fatal on purpose of the next line, which dereferences the controller; a refused file ends
    // the test here and prints the reader's error.
    ASSERT_TRUE(r.controller) << r.error;
    const ControllerData& d = *r.controller;
    EXPECT_EQ(d.source, "hero.json");
    EXPECT_EQ(d.avatar, "Hero");
    EXPECT_TRUE(d.root_motion);
    // Fatal because indexes 0 to 3 are read next.
    ASSERT_EQ(d.parameters.size(), 4u);
    // The defaults sit in a member for each type, here default_int and further down default_bool.
    // Speed gives no default, so only its type is checked.
    EXPECT_EQ(d.parameters[0].default_int, 2);
    EXPECT_EQ(d.parameters[1].type, ParamType::Float);
    EXPECT_TRUE(d.parameters[2].default_bool);
    EXPECT_EQ(d.parameters[3].type, ParamType::Trigger);
    // The default state is kept as an index into the states, not as a name: Idle is second in the
    // file, hence 1. A field left at 0 would point to Punch and be caught.
    EXPECT_EQ(d.default_state, 1);

    const State& punch = d.states[0];
    EXPECT_EQ(punch.tag, "Attack");
    EXPECT_FLOAT_EQ(punch.length, 0.8f);
    EXPECT_FLOAT_EQ(punch.speed, 1.5f);
    // Punch gives neither loop nor ignore_any_state, so these two lines check what an absent key
    // means; Idle sets both to true.
    EXPECT_FALSE(punch.loop);
    EXPECT_FALSE(punch.ignore_any_state);
    ASSERT_EQ(punch.events.size(), 2u);
    EXPECT_EQ(punch.events[0].operation, "Early");  // sorted by time
    // The argument has to travel with its event when the events are sorted: 3 was written on the
    // second event and is now expected on the first.
    EXPECT_EQ(punch.events[0].arg.i, 3);
    ASSERT_EQ(punch.transitions.size(), 1u);
    // "Idle" resolved to its index, although that state comes later in the file than this
    // transition.
    EXPECT_EQ(punch.transitions[0].to, 1);
    // An exact comparison, unlike the tolerant ones around it: it holds when the 0.9 of the text
    // was narrowed to the same float as the literal 0.9f.
    EXPECT_EQ(punch.transitions[0].exit_time, 0.9f);
    EXPECT_FLOAT_EQ(punch.transitions[0].duration, 0.1f);

    const State& idle = d.states[1];
    EXPECT_TRUE(idle.loop);
    EXPECT_TRUE(idle.ignore_any_state);
    const Transition& start = idle.transitions[0];
    // This transition has conditions and no exit_time, so the field must test as false, where
    // Punch's holds 0.9.
    EXPECT_FALSE(start.exit_time);
    ASSERT_EQ(start.conditions.size(), 4u);
    // Conditions keep the file's order, but each one's parameter is an index into the parameter
    // list. The second condition names HitNumber, the first parameter, so the value is 0 and not
    // 1.
    EXPECT_EQ(start.conditions[1].parameter, 0);
    EXPECT_EQ(start.conditions[1].mode, ConditionMode::NotEquals);
    EXPECT_FLOAT_EQ(start.conditions[2].float_value, 0.1f);
    // For a bool the mode itself says what is wanted, so the condition carries no value, as with
    // "set" on a trigger.
    EXPECT_EQ(start.conditions[3].mode, ConditionMode::False);

    ASSERT_EQ(d.any_state.size(), 1u);
    // The flag is accepted here because this is an any-state transition; the
    // ReenterOutsideAnyState row checks that a state's own transition is refused for it.
    EXPECT_TRUE(d.any_state[0].can_reenter);
}

struct BadFile {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as gtest requires.
    const char* label;
    // Owns its text, since many rows build theirs at run time; the other members point to string
    // literals, which outlive the tests.
    std::string json;
    // A text that does not parse has no pointer to give, so those rows have "invalid JSON" here;
    // "/" stands for the root object.
    const char* location;  // JSON pointer of the fault
    const char* message;   // what the reader is told, after the location
    // gtest finds this by argument-dependent lookup and prints the label for a failing row,
    // instead of the bytes of the struct.
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.label; }
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, IsRefusedWithFileLocationAndExpectation) {
    ParseResult r = parse_controller(GetParam().json, "content/animators/bad.json");
    EXPECT_FALSE(r.controller);
    // The colon after the location makes the match complete: an error at /states/0/name does not
    // pass for a row that expects /states/0.
    std::string prefix = std::string("content/animators/bad.json: ") + GetParam().location + ": ";
    // Fatal because the search below starts at the prefix's length, which is the start of the
    // message only if the prefix is there.
    ASSERT_TRUE(r.error.starts_with(prefix)) << r.error;
    // Starting past the prefix keeps a word in the file name or location from counting as the
    // message. A part of the message is enough, so CurveKeyTimesEqual gives only "keys out of
    // order" while CurveKeysOutOfOrder also gives both times.
    EXPECT_NE(r.error.find(GetParam().message, prefix.size()), std::string::npos) << r.error;
}

// Four states, two parameters, and one transition on the last state.
std::string frame(const std::string& transition) {
    // The transition goes to D, the fourth state, as its only one, so faults in it are located
    // under /states/3/transitions/0. A state added before D would shift the locations of all rows
    // that use this. Go and Rate give those rows a trigger and a float to set conditions on.
    return R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Rate", "type": "float"}],
               "default_state": "A",
               "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}, {"name": "C", "length": 1},
                          {"name": "D", "length": 1, "transitions": [)" +
           transition + "]}]}";
}

// One state whose curves are `inside` (between the braces of its first curve).
std::string curve(const std::string& inside) {
    // The braces of the first curve belong to this text, not to `inside`. TwoCurvesForOneTarget
    // uses that: it closes the first curve and opens another, which the closing brace here then
    // ends, giving a fault at /states/0/curves/1.
    return R"({"default_state": "A", "states": [{"name": "A", "length": 1, "curves": [{)" + inside + "}]}]}";
}

// Position and rotation are valid, so the time is the only thing in a key that can be refused.
std::string key(double t) {
    // dump writes the double so that it reads back as the same value: 0.2 stays 0.2, and key(0)
    // gives 0.0.
    return R"({"t": )" + nlohmann::json(t).dump() + R"(, "position": [0, 0, 0], "rotation": [0, 0, 0]})";
}

// Some rows also fix which fault is told first: UnknownTopKey has no states either, yet the
// unknown key is reported. 1e999 overflows already in the JSON parser, while 1e300 fits a double
// and fails only at its own location, as too large for a float. NotJson's text is 12 characters
// long, so its error is at column 13, just past the end. In the last row the slash in the key a/b
// becomes ~1 in the pointer, as JSON Pointer demands, but stays a slash in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFile{"NotJson", R"({"states": [)", "invalid JSON", "parse error at line 1, column 13"},
        BadFile{"NestedTooDeep", R"({"states": [{"length": 1, "x": )" + std::string(300, '[') + std::string(300, ']') + "}]}",
                "invalid JSON", "nested deeper than 200 levels"},
        BadFile{"NumberTooLarge", R"({"states": [{"length": 1e999}]})", "invalid JSON", "number overflow"},
        BadFile{"FloatOutOfRange", R"({"parameters": [{"name": "P", "type": "float", "default": 1e300}]})",
                "/parameters/0/default", "expected a number that fits a float"},
        BadFile{"RootNotObject", "[]", "/", "expected an object, got []"},
        BadFile{"UnknownTopKey", R"({"stats": []})", "/stats", R"(unknown key "stats")"},
        BadFile{"NoStates", R"({"default_state": "A"})", "/", R"(missing "states")"},
        BadFile{"EmptyStates", R"({"default_state": "A", "states": []})", "/states", "at least one state"},
        BadFile{"StateWithoutLength", R"({"default_state": "A", "states": [{"name": "A"}]})", "/states/0",
                R"(missing "length")"},
        BadFile{"NegativeLength", R"({"default_state": "A", "states": [{"name": "A", "length": -1}]})",
                "/states/0/length", "expected a number at least 0.01, got -1"},
        BadFile{"SpeedTooHigh", R"({"default_state": "A", "states": [{"name": "A", "length": 1, "speed": 500}]})",
                "/states/0/speed", "expected a number from 0.0 to 100.0"},
        BadFile{"LoopNotBool", R"({"default_state": "A", "states": [{"name": "A", "length": 1, "loop": 1}]})",
                "/states/0/loop", "expected true or false"},
        BadFile{"DuplicateState",
                R"({"default_state": "A", "states": [{"name": "A", "length": 1}, {"name": "A", "length": 2}]})",
                "/states/1/name", R"(duplicate state "A", first at /states/0)"},
        BadFile{"EmptyStateName", R"({"default_state": "A", "states": [{"name": "", "length": 1}]})",
                "/states/0/name", "expected a non-empty string"},
        BadFile{"UnknownDefaultState", R"({"default_state": "Z", "states": [{"name": "A", "length": 1}]})",
                "/default_state", R"(unknown state "Z")"},
        BadFile{"DuplicateParameter",
                R"({"parameters": [{"name": "P", "type": "int"}, {"name": "P", "type": "bool"}],
                    "default_state": "A", "states": [{"name": "A", "length": 1}]})",
                "/parameters/1/name", R"(duplicate parameter "P", first at /parameters/0)"},
        BadFile{"UnknownParameterType", R"({"parameters": [{"name": "P", "type": "integer"}]})",
                "/parameters/0/type", R"(expected "int", "float", "bool" or "trigger", got "integer")"},
        BadFile{"FractionalIntDefault", R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}]})",
                "/parameters/0/default", "expected an integer, got 1.5"},
        BadFile{"TriggerDefault", R"({"parameters": [{"name": "P", "type": "trigger", "default": true}]})",
                "/parameters/0/default", "a trigger has no default"},
        BadFile{"UnknownTargetState", frame(R"({"to": "Nowhere", "exit_time": 1})"), "/states/3/transitions/0/to",
                R"(unknown state "Nowhere")"},
        BadFile{"UnknownConditionParameter",
                frame(R"({"to": "A", "conditions": [{"parameter": "Go", "mode": "set"},
                                                    {"parameter": "Gone", "mode": "set"}]})"),
                "/states/3/transitions/0/conditions/1/parameter", R"(unknown parameter "Gone")"},
        BadFile{"ModeOfAnotherType", frame(R"({"to": "A", "conditions": [{"parameter": "Rate", "mode": "equals",
                                                                             "value": 1}]})"),
                "/states/3/transitions/0/conditions/0/mode",
                R"(expected "greater", "less" for float parameter "Rate", got "equals")"},
        BadFile{"MissingValue", frame(R"({"to": "A", "conditions": [{"parameter": "Rate", "mode": "less"}]})"),
                "/states/3/transitions/0/conditions/0", R"(missing "value")"},
        BadFile{"TriggerWithValue",
                frame(R"({"to": "A", "conditions": [{"parameter": "Go", "mode": "set", "value": 1}]})"),
                "/states/3/transitions/0/conditions/0/value", "a trigger condition takes no value"},
        BadFile{"ExitTimePastOne", frame(R"({"to": "A", "exit_time": 1.5})"), "/states/3/transitions/0/exit_time",
                "expected a number from 0.0 to 1.0, got 1.5"},
        BadFile{"NegativeDuration", frame(R"({"to": "A", "exit_time": 1, "duration": -0.1})"),
                "/states/3/transitions/0/duration", "expected a number at least 0.0"},
        BadFile{"NeitherConditionNorExitTime", frame(R"({"to": "A"})"), "/states/3/transitions/0",
                "a transition needs conditions or an exit_time"},
        BadFile{"ReenterOutsideAnyState", frame(R"({"to": "D", "exit_time": 1, "can_reenter": true})"),
                "/states/3/transitions/0/can_reenter", "only any-state transitions"},
        BadFile{"UnknownTransitionKey", frame(R"({"to": "A", "exit_time": 1, "exittime": 1})"),
                "/states/3/transitions/0/exittime", R"(unknown key "exittime"; expected one of "to")"},
        BadFile{"AnyStateUnknownParameter",
                R"({"default_state": "A", "states": [{"name": "A", "length": 1}],
                    "any_state": [{"to": "A", "conditions": [{"parameter": "Dead", "mode": "set"}]}]})",
                "/any_state/0/conditions/0/parameter", R"(unknown parameter "Dead")"},
        BadFile{"EventTimePastOne",
                R"({"default_state": "A", "states": [{"name": "A", "length": 1,
                    "events": [{"time": 2, "operation": "X"}]}]})",
                "/states/0/events/0/time", "expected a number from 0.0 to 1.0"},
        BadFile{"EventWithoutOperation",
                R"({"default_state": "A", "states": [{"name": "A", "length": 1, "events": [{"time": 0.5}]}]})",
                "/states/0/events/0", R"(missing "operation")"},
        BadFile{"EventWithTwoArguments",
                R"({"default_state": "A", "states": [{"name": "A", "length": 1,
                    "events": [{"time": 0.5, "operation": "X", "int": 1, "string": "s"}]}]})",
                "/states/0/events/0/string", "at most one argument"},
        BadFile{"CurveKeysOutOfOrder", curve(R"("target": "Hand", "keys": [)" + key(0.5) + "," + key(0.2) + "]"),
                "/states/0/curves/0/keys/1/t", "keys out of order: 0.2 is not after the previous key's 0.5"},
        BadFile{"CurveKeyTimesEqual", curve(R"("target": "Hand", "keys": [)" + key(0.5) + "," + key(0.5) + "]"),
                "/states/0/curves/0/keys/1/t", "keys out of order"},
        BadFile{"CurveKeyPastOne", curve(R"("target": "Hand", "keys": [)" + key(1.5) + "]"),
                "/states/0/curves/0/keys/0/t", "expected a number from 0.0 to 1.0, got 1.5"},
        BadFile{"CurveKeyBeforeZero", curve(R"("target": "Hand", "keys": [)" + key(-0.1) + "]"),
                "/states/0/curves/0/keys/0/t", "expected a number from 0.0 to 1.0"},
        BadFile{"CurvePositionOfTwo",
                curve(R"("target": "Hand", "keys": [{"t": 0, "position": [1, 2], "rotation": [0, 0, 0]}])"),
                "/states/0/curves/0/keys/0/position", "expected [x, y, z], got [1,2]"},
        BadFile{"CurveRotationOfFour",
                curve(R"("target": "Hand", "keys": [{"t": 0, "position": [1, 2, 3], "rotation": [0, 0, 0, 1]}])"),
                "/states/0/curves/0/keys/0/rotation", "expected [x, y, z]"},
        BadFile{"CurveKeyWithoutRotation", curve(R"("target": "Hand", "keys": [{"t": 0, "position": [1, 2, 3]}])"),
                "/states/0/curves/0/keys/0", R"(missing "rotation")"},
        BadFile{"CurveWithoutKeys", curve(R"("target": "Hand", "keys": [])"), "/states/0/curves/0/keys",
                "expected at least one key"},
        BadFile{"CurveTargetUpAndOut", curve(R"("target": "../Other", "keys": [)" + key(0) + "]"),
                "/states/0/curves/0/target", "expected a path of child names"},
        BadFile{"CurveUnknownLimb", curve(R"("target": "Hand", "limb": "tail", "keys": [)" + key(0) + "]"),
                "/states/0/curves/0/limb", R"(expected "arm.r", "arm.l", "leg.r" or "leg.l", got "tail")"},
        BadFile{"TwoCurvesForOneTarget",
                curve(R"("target": "Hand", "keys": [)" + key(0) + R"(]}, {"target": "Hand", "keys": [)" + key(0) + "]"),
                "/states/0/curves/1/target", R"(a second curve for "Hand" in this state)"},
        BadFile{"SlashInKeyIsEscaped", R"({"a/b": 1})", "/a~1b", R"(unknown key "a/b")"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace engine::backend::anim
