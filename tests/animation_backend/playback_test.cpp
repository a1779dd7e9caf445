// How a state plays: normalised time, tags and the events it fires.
#include <gtest/gtest.h>

#include <limits>

#include "animation_backend/helpers.h"

namespace engine::backend::anim {
namespace {

using testing::controller;
using testing::operations;
using testing::run;

// Controllers with a state or two are advanced by chosen amounts of time, and the resulting
// normalised time or the returned notices are compared with values worked out by hand. Most tests
// wrap a single state's JSON with this helper, which makes "S" the default state, so the text
// passed in must name its state "S". Time is advanced either by evaluate, as one step whose size
// matters to the test, or by run, when just the total counts. Notices from both go through
// operations(), which leaves the names of fired events to compare. A fresh controller also reports
// entering its default state, so tests that look at raw notices must allow for that.
std::shared_ptr<const ControllerData> one_state(const std::string& state) {
    return controller(R"({"default_state": "S", "states": [)" + state + "]}");
}

// A state's JSON, how long to play it and the normalised time expected afterwards. The label
// doubles as the test name, so it must be unique and without spaces.
struct TimeCase {
    const char* label;
    const char* state;
    float seconds;
    float expected;
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.label; }
};

class NormalisedTimeTest : public ::testing::TestWithParam<TimeCase> {};

// The tolerance of 1e-4 leaves room for float rounding while time adds up.
TEST_P(NormalisedTimeTest, GrowsByOnePerPassOfTheStatesLength) {
    ControllerInstance c(one_state(GetParam().state));
    run(c, GetParam().seconds);
    EXPECT_NEAR(c.normalized_time(), GetParam().expected, 1e-4f);
}

// The expected value is seconds times speed divided by length: 0.75 s at speed 2 over length 2
// gives 0.75. Looping does not wrap the result, so 5 s over length 2 gives 2.5, whereas without
// looping it is held at 1. Speed 0 is legal and keeps the time at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalisedTimeTest,
    ::testing::Values(
        TimeCase{"BelowSixtyPercent", R"({"name": "S", "length": 2})", 1.15f, 0.575f},
        TimeCase{"AboveSixtyPercent", R"({"name": "S", "length": 2})", 1.25f, 0.625f},
        TimeCase{"DoubleSpeed", R"({"name": "S", "length": 2, "speed": 2, "loop": true})", 0.75f, 0.75f},
        TimeCase{"LoopingKeepsGrowing", R"({"name": "S", "length": 2, "loop": true})", 5.0f, 2.5f},
        TimeCase{"NotLoopingStopsAtOne", R"({"name": "S", "length": 2})", 5.0f, 1.0f},
        TimeCase{"SpeedZeroHolds", R"({"name": "S", "length": 2, "speed": 0})", 1.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NormalisedTime, PassesSixTenthsAtSixtyPercentOfTheLength) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1.5})"));
    // With length 1.5 the 60 percent mark lies at 0.9 s, so the two steps end just before it, at
    // 0.89 s, and just after it, at 0.91 s.
    c.evaluate(0.89f);  // 59.3 %
    EXPECT_LT(c.normalized_time(), 0.6f);
    c.evaluate(0.02f);  // 60.7 %
    EXPECT_GT(c.normalized_time(), 0.6f);
}

TEST(NormalisedTime, BadStepsCountAsNothing) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "loop": true})"));
    c.evaluate(0.25f);
    // None of these may move the time. A NaN that got into the running total would stay there, and
    // an infinite step would leave no usable position.
    for (float dt : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        c.evaluate(dt);
    EXPECT_FLOAT_EQ(c.normalized_time(), 0.25f);
}

TEST(Tag, IsReportedWithTheCurrentState) {
    ControllerInstance c(controller(R"({"default_state": "Plain", "states": [
        {"name": "Plain", "length": 1}, {"name": "Hurt", "tag": "HitTag", "length": 1}]})"));
    // A state without a "tag" key reads as an empty string.
    EXPECT_EQ(c.current_state().tag, "");
    // No evaluation follows: the tag must belong to the new state straight after the jump.
    c.play("Hurt");
    EXPECT_EQ(c.current_state().tag, "HitTag");
}

TEST(Event, LoopingStateFiresItOncePerPass) {
    ControllerInstance c(one_state(
        R"({"name": "S", "length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Step"}]})"));
    // The first run stops short of the event at 0.5, and the next one carries the time to 0.51,
    // just past it.
    EXPECT_EQ(operations(run(c, 0.49f)).size(), 0u);
    EXPECT_EQ(operations(run(c, 0.02f)).size(), 1u);
    EXPECT_EQ(operations(run(c, 2.2f)).size(), 2u);  // at 1.5 and 2.5
}

TEST(Event, LongStepFiresEveryPassItCrosses) {
    ControllerInstance c(one_state(
        R"({"name": "S", "length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Step"}]})"));
    // A single step from 0 to 3 passes 0.5, 1.5 and 2.5, so the event must fire once for each pass
    // and not once for the step.
    EXPECT_EQ(operations(c.evaluate(3.0f)).size(), 3u);
}

TEST(Event, ExactlyAtTheEndOfAStepFiresOnlyOnce) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "events": [{"time": 0.5, "operation": "Step"}]})"));
    size_t fired = 0;
    // 0.25 is exact in binary, so the second step ends precisely on the event at 0.5 and the third
    // begins there. Counting both ends of a step would give 2, counting neither would give 0.
    for (int i = 0; i < 4; ++i) fired += operations(c.evaluate(0.25f)).size();
    EXPECT_EQ(fired, 1u);
}

TEST(Event, AbsurdlyLongStepFiresABoundedNumberOfPasses) {
    ControllerInstance c(one_state(
        R"({"name": "S", "length": 0.01, "speed": 100, "loop": true, "events": [{"time": 0.5, "operation": "Step"}]})"));
    // 1e9 seconds at speed 100 over a length of 0.01 is about 1e13 passes. Firing the event for
    // all of them would not finish in useful time or memory, so the number of notices is capped.
    size_t fired = operations(c.evaluate(1e9f)).size();
    EXPECT_GT(fired, 0u);
    EXPECT_LE(fired, 65u);
    // The cap applies to the events alone; the time itself still advances by the whole step.
    EXPECT_GT(c.normalized_time(), 1e12f);
}

TEST(Event, AtTheEndOfAStateThatDoesNotLoopFiresOnce) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "events": [{"time": 1, "operation": "End"}]})"));
    EXPECT_EQ(operations(run(c, 0.98f)).size(), 0u);
    // Three more seconds reach the end and then stay there. The event at time 1 fires on arrival
    // and must not repeat while the time is held at 1.
    EXPECT_EQ(operations(run(c, 3.0f)), std::vector<std::string>{"End"});
}

TEST(Event, AtTimeZeroFiresOnEachEntry) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "events": [{"time": 0, "operation": "Begin"}]})"));
    EXPECT_EQ(operations(run(c, 0.5f)), std::vector<std::string>{"Begin"});
    // Playing the state it is already in counts as a new entry, so the time returns to 0 and the
    // event at 0 is due again.
    c.play("S");
    EXPECT_EQ(operations(run(c, 0.5f)), std::vector<std::string>{"Begin"});
}

TEST(Event, CarriesItsArgumentInTimeOrder) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "events": [
        {"time": 0.3, "operation": "Text", "string": "hello"},
        {"time": 0.1, "operation": "Count", "int": 7},
        {"time": 0.2, "operation": "Scale", "float": 0.25},
        {"time": 0.4, "operation": "Plain"}]})"));
    // Filters by hand instead of using operations(), because the arguments are needed too; the
    // entry into "S" comes back from the same evaluation and has to be skipped.
    std::vector<Notice> fired;
    for (const Notice& n : c.evaluate(0.5f))
        if (n.kind == Notice::Kind::Event) fired.push_back(n);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0].operation, "Count");
    EXPECT_EQ(fired[0].arg.type, ArgType::Int);
    EXPECT_EQ(fired[0].arg.i, 7);
    EXPECT_EQ(fired[1].arg.type, ArgType::Float);
    EXPECT_FLOAT_EQ(fired[1].arg.f, 0.25f);
    EXPECT_EQ(fired[2].arg.type, ArgType::String);
    EXPECT_EQ(fired[2].arg.s, "hello");
    // An event without an argument is told apart by its type, so a reader must look at type before
    // using i, f or s.
    EXPECT_EQ(fired[3].arg.type, ArgType::None);
    EXPECT_EQ(fired[3].state, "S");
}

TEST(Event, OfAStateIsReportedAfterItsEntry) {
    ControllerInstance c(one_state(R"({"name": "S", "length": 1, "events": [{"time": 0, "operation": "Begin"}]})"));
    std::vector<Notice> notices = c.evaluate(0.1f);
    // Exactly two notices, the entry first, so that whoever handles them in order knows the new
    // state before its events arrive, even for an event at time 0.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, Notice::Kind::StateEntered);
    EXPECT_EQ(notices[1].kind, Notice::Kind::Event);
}

}  // namespace
}  // namespace engine::backend::anim
