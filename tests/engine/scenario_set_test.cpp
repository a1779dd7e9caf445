// `set` steps: a field of a component changed at a frame's input stage, and the sets a scenario
// file may not hold, refused with the place and the reason.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "runtime/scenario.h"
#include "testkit/testkit.h"

namespace {

using nlohmann::json;

// Exercises scenario `set` steps in two ways: by running a game and reading the fields afterwards,
// and by parsing a file alone and reading the error. Dial is registered as a component, so the
// scene and the steps can name it, and the scene puts two of them on one object to make the index
// matter. Steps built by set_step are wrapped as {"steps": [...]} and go either to a Game, where a
// target missing at its frame ends up in the log, or to Scenario::parse, where a malformed set
// throws a ContentError.
enum class Gait { Idle, Walk, Run };

// Every kind of field a set may or may not change; two of them with a range.
class Dial : public engine::Component {
public:
    // The starting values differ from what the first test sets, so a step that silently did
    // nothing shows up; only tint's red channel begins at the value it is given.
    int count = 0;
    float reach = 1;
    bool on = false;
    Gait gait = Gait::Idle;
    engine::Color tint{1, 1, 1, 1};
    glm::vec2 size{0.0f};
    glm::vec3 aim{0.0f};
    glm::vec4 box{0.0f};
    glm::quat turn{1, 0, 0, 0};
    std::string label;
    engine::ObjectRef target;
    std::vector<int> marks;
    // A set finds a field by the string given here, not by the C++ member. The names for gait must
    // stay in the order of the enumerators, since a set may also give the number: 1 has to mean
    // Walk. The two ranges are the ones quoted back by the refusal cases below, so changing one
    // changes the expected messages.
    static void reflect(engine::TypeBuilder<Dial>& t) {
        t.field("count", &Dial::count).range(0, 10).field("reach", &Dial::reach).range(0.5f, 20).field("on", &Dial::on);
        t.field("gait", &Dial::gait, {"Idle", "Walk", "Run"}).field("tint", &Dial::tint).field("size", &Dial::size);
        t.field("aim", &Dial::aim).field("box", &Dial::box).field("turn", &Dial::turn).field("label", &Dial::label);
        t.field("target", &Dial::target).field("marks", &Dial::marks);
    }
};
BRAWL_COMPONENT(Dial)

const char* scene = R"({"objects": [{"name": "Knob", "tag": "Player", "components": [{"type": "Dial"}, {"type": "Dial"}]}]})";

// nlohmann reads a braced list of pairs that each start with a string as an object, and other
// lists as arrays. So the outer braces give {"at": 0.0, "set": {...}}, while a value written {1,
// 2} stays the array [1, 2].
json set_step(double at, json set) { return {{"at", at}, {"set", std::move(set)}}; }

TEST(ScenarioSet, ANumberBoolEnumColourOrVectorFieldChangesAtItsFrame) {
    // Steps without "index" are expected to reach the first Dial, those with index 1 the second.
    // "#Player" selects the same Knob by its tag. Count is set twice, at 0 and at 1, to tell the
    // two frames apart.
    const json steps = {
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}, {"value", 7}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "reach"}, {"value", 2.5}}),
        set_step(0, {{"path", "#Player"}, {"component", "Dial"}, {"field", "on"}, {"value", true}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "gait"}, {"value", "Run"}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "tint"}, {"value", "#ff000080"}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "size"}, {"value", {1, 2}}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"field", "aim"}, {"value", {1, 2, 3}}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"index", 1}, {"field", "box"}, {"value", {1, 2, 3, 4}}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"index", 1}, {"field", "gait"}, {"value", 1}}),
        set_step(1, {{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}, {"value", 9}}),
    };
    testkit::Game g({{"scenes/Main.json", scene}}, json({{"steps", steps}}).dump());
    // Looks the object up afresh on each call and keeps component order, so places 0 and 1 here
    // line up with a step's "index". An entry that is no Dial would come out as null.
    auto dials = [&] {
        std::vector<Dial*> out;
        for (auto& c : g.find("Knob")->components()) out.push_back(dynamic_cast<Dial*>(c.get()));
        return out;
    };
    // One frame is enough for the steps at 0 but leaves the one at 1 pending, which is why count
    // reads 7 here and not yet 9.
    g.frames(1);
    const Dial& first = *dials()[0];
    const Dial& second = *dials()[1];
    EXPECT_EQ(first.count, 7);
    EXPECT_FLOAT_EQ(first.reach, 2.5f);
    EXPECT_TRUE(first.on);
    EXPECT_EQ(first.gait, Gait::Run);
    EXPECT_FLOAT_EQ(first.tint.r, 1);
    EXPECT_FLOAT_EQ(first.tint.g, 0);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(first.tint.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(first.size, glm::vec2(1, 2));
    EXPECT_EQ(first.aim, glm::vec3(1, 2, 3));
    EXPECT_EQ(first.box, glm::vec4(0)) << "the first Dial's box is left alone";
    EXPECT_EQ(second.box, glm::vec4(1, 2, 3, 4));
    // Set by number on the second Dial, while the first got Run by name, so both spellings are
    // covered.
    EXPECT_EQ(second.gait, Gait::Walk);
    // The count step carried no index, so it must not spread to the other Dial of the object.
    EXPECT_EQ(second.count, 0);
    g.seconds(1);
    EXPECT_EQ(dials()[0]->count, 9) << "a later step changes it again at its own frame";
}

// Both sets are well formed and get through parsing; only the running scene shows that their
// target is absent. Index 2 lies within the accepted 0..63, but Knob's Dials are 0 and 1. The
// second message also shows that a failed step does not stop the next one.
TEST(ScenarioSet, AStepOnAnObjectOrComponentNotThereAtItsFrameIsAnErrorNamingTheStep) {
    const json steps = {
        set_step(0, {{"path", "Gone"}, {"component", "Dial"}, {"field", "count"}, {"value", 1}}),
        set_step(0, {{"path", "Knob"}, {"component", "Dial"}, {"index", 2}, {"field", "count"}, {"value", 1}}),
    };
    testkit::Game g({{"scenes/Main.json", scene}}, json({{"steps", steps}}).dump());
    g.frames(1);
    EXPECT_TRUE(g.logged("/steps/0: no object at 'Gone'"));
    EXPECT_TRUE(g.logged("/steps/1: 'Knob' has no Dial at index 2"));
}

TEST(ScenarioSet, ABadSetIsRefusedWithItsPlaceAndWhy) {
    // Each row pairs a set with the full message expected after the file name. The place points at
    // the offending key: a wrong value gives /set/value, a field whose kind cannot be set gives
    // /set/field even when the value would suit it, as "x" does for label. Number rows sit just
    // past a limit: 11 for 0..10, 3 for three gaits, and 1e39 beyond the largest float, about
    // 3.4e38.
    const std::pair<json, std::string> cases[] = {
        {json::array(), "/steps/0/set: expected {\"path\", \"component\", \"field\", \"value\"}"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}}, "/steps/0/set: a set needs \"value\""},
        {{{"path", ""}, {"component", "Dial"}, {"field", "count"}, {"value", 1}},
         "/steps/0/set/path: expected an object selector: a path or \"#Tag\""},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}, {"value", 1}, {"to", 2}}, "/steps/0/set/to: unknown set key 'to'"},
        {{{"path", "Knob"}, {"component", "Dail"}, {"field", "count"}, {"value", 1}}, "/steps/0/set/component: unknown component type 'Dail'"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "cuont"}, {"value", 1}}, "/steps/0/set/field: 'Dial' has no field 'cuont'"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"index", -1}, {"field", "count"}, {"value", 1}},
         "/steps/0/set/index: expected which component of the type on the object, 0..63"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}, {"value", 11}}, "/steps/0/set/value: 'count' takes 0..10: 11 is outside it"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "count"}, {"value", 1.5}},
         "/steps/0/set/value: expected an integer in -2147483648..2147483647 for 'count' (int)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "reach"}, {"value", 0.25}},
         "/steps/0/set/value: 'reach' takes 0.5..20: 0.25 is outside it"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "reach"}, {"value", "far"}},
         "/steps/0/set/value: expected a number that fits a float for 'reach' (float)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "on"}, {"value", 1}}, "/steps/0/set/value: expected true or false for 'on' (bool)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "gait"}, {"value", "Fly"}}, "/steps/0/set/value: 'gait' has no value 'Fly'"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "gait"}, {"value", 3}},
         "/steps/0/set/value: expected a value's name or its number, 0..2 for 'gait' (enum)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "tint"}, {"value", "red"}},
         "/steps/0/set/value: expected a colour [r, g, b(, a)] or \"#rrggbb\" for 'tint' (colour)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "aim"}, {"value", {1, 2}}},
         "/steps/0/set/value: expected [x, y, z] for 'aim' (vec3)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "size"}, {"value", {1, 1e39}}},
         "/steps/0/set/value: expected [x, y] for 'size' (vec2)"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "label"}, {"value", "x"}},
         "/steps/0/set/field: 'label' (string) is not settable: content wires it up"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "target"}, {"value", nullptr}},
         "/steps/0/set/field: 'target' (object) is not settable: content wires it up"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "marks"}, {"value", {1}}},
         "/steps/0/set/field: 'marks' (list of int) is not settable: content wires it up"},
        {{{"path", "Knob"}, {"component", "Dial"}, {"field", "turn"}, {"value", {0, 90, 0}}},
         "/steps/0/set/field: 'turn' (rotation) is not settable: content wires it up"},
    };
    for (const auto& [set, message] : cases) {
        try {
            engine::Scenario::parse(json({{"steps", {set_step(1, set)}}}), "s.json");
            // Reached only when parse accepted the bad set. It records a failure without leaving
            // the loop, so the remaining rows are still tried.
            ADD_FAILURE() << set.dump() << ": read";
        } catch (const engine::ContentError& e) {
            // The right side is a std::string, so the text is compared whole, not by pointer; any
            // change of wording in a message has to be made in the table too.
            EXPECT_EQ(e.what(), "s.json: " + message) << set.dump();
        }
    }
}

}  // namespace
