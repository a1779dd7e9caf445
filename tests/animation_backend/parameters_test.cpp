// Parameter values, and names the controller does not define.
#include <gtest/gtest.h>

#include <functional>

#include "animation_backend/helpers.h"

namespace engine::backend::anim {
namespace {

using testing::controller;

// The defaults differ from zero and false, so a default that was not applied can't pass for one
// that was. The trigger declares none.
constexpr const char* params = R"({
  "parameters": [{"name": "Number", "type": "int", "default": 4},
                 {"name": "Rate", "type": "float", "default": 0.5},
                 {"name": "Flag", "type": "bool", "default": true},
                 {"name": "Go", "type": "trigger"}],
  "default_state": "S", "states": [{"name": "S", "length": 1}]})";

TEST(Parameters, StartAtTheirDefaultsAndKeepWhatIsSet) {
    ControllerInstance c(controller(params));
    EXPECT_EQ(c.get_int("Number"), 4);
    EXPECT_FLOAT_EQ(c.get_float("Rate"), 0.5f);
    EXPECT_TRUE(c.get_bool("Flag"));
    // Each new value differs from its default, and the negative one shows that ints are not
    // clamped at zero.
    c.set_int("Number", -3);
    c.set_float("Rate", 2.5f);
    c.set_bool("Flag", false);
    EXPECT_EQ(c.get_int("Number"), -3);
    EXPECT_FLOAT_EQ(c.get_float("Rate"), 2.5f);
    EXPECT_FALSE(c.get_bool("Flag"));
}

// One wrong call and the exact warning it must give. The call is a function, so setters, getters,
// triggers and play() can share one test body.
struct Misuse {
    const char* label;
    std::function<void(ControllerInstance&)> call;
    const char* warning;
    friend void PrintTo(const Misuse& c, std::ostream* os) { *os << c.label; }
};

class UndefinedParameterTest : public ::testing::TestWithParam<Misuse> {};

TEST_P(UndefinedParameterTest, IsIgnoredAndWarnedAboutOnce) {
    std::vector<std::string> warnings;
    ControllerInstance c(controller(params), [&](const std::string& w) { warnings.push_back(w); });
    // Repeated as a game would do every frame; only the first call may warn.
    for (int i = 0; i < 3; ++i) GetParam().call(c);
    // Stops here on a wrong count, because the next line reads the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], GetParam().warning);
    // Values and state must be as at the start: set_float("Number", 9.0f) leaves the int at 4, and
    // play("Nowhere") leaves the controller in S.
    EXPECT_EQ(c.get_int("Number"), 4);
    EXPECT_FLOAT_EQ(c.get_float("Rate"), 0.5f);
    EXPECT_TRUE(c.get_bool("Flag"));
    EXPECT_EQ(c.current_state().name, "S");
}

// The warning names the type asked for. Where the name exists with another type, it adds the
// declared one, which tells a wrong setter from a misspelt name.
INSTANTIATE_TEST_SUITE_P(
    Calls, UndefinedParameterTest,
    ::testing::Values(
        Misuse{"SetUnknownInt", [](ControllerInstance& c) { c.set_int("Nope", 1); },
               R"(test.json: no int parameter "Nope")"},
        Misuse{"GetUnknownFloat", [](ControllerInstance& c) { c.get_float("Nope"); },
               R"(test.json: no float parameter "Nope")"},
        Misuse{"IntAsFloat", [](ControllerInstance& c) { c.set_float("Number", 9.0f); },
               R"(test.json: no float parameter "Number" (declared as int))"},
        Misuse{"TriggerAsBool", [](ControllerInstance& c) { c.set_bool("Go", true); },
               R"(test.json: no bool parameter "Go" (declared as trigger))"},
        Misuse{"IntAsTrigger", [](ControllerInstance& c) { c.set_trigger("Number"); },
               R"(test.json: no trigger parameter "Number" (declared as int))"},
        Misuse{"ResetUnknownTrigger", [](ControllerInstance& c) { c.reset_trigger("Nope"); },
               R"(test.json: no trigger parameter "Nope")"},
        Misuse{"PlayUnknownState", [](ControllerInstance& c) { c.play("Nowhere"); },
               R"(test.json: no state "Nowhere")"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Parameters, EachMisusedNameAndTypeIsWarnedAboutSeparately) {
    std::vector<std::string> warnings;
    ControllerInstance c(controller(params), [&](const std::string& w) { warnings.push_back(w); });
    c.set_int("Nope", 1);
    c.set_float("Nope", 1.0f);
    c.set_int("Other", 1);
    c.set_int("Nope", 2);
    // Nope as int, Nope as float and Other as int make three; the last call repeats the first pair
    // with a new value, so it adds none.
    EXPECT_EQ(warnings.size(), 3u);
}

}  // namespace
}  // namespace engine::backend::anim
