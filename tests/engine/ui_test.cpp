// Fill clamping and what a tap on a button does.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "fixtures.h"
#include "testkit/testkit.h"

namespace {

// Checks three things about the UI through a small running game: the range of an image's fill,
// which buttons answer a tap, and when a text change reaches the trace. In this scene the three
// buttons all call the same Recorder, so its ping count is the sum of the taps that got through.
// The text tests bring scenes of their own and read the trace's "text" events instead.
const char* scene = R"({"objects": [
  {"name": "Target", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "children": [
    {"name": "Go", "components": [{"type": "Button", "on_click": [{"target": "Target", "call": "Recorder.Ping"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false, "on_click": [{"target": "Target", "call": "Recorder.Ping"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button", "on_click": [{"target": "Target", "call": "Recorder.Ping"}]}]},
    {"name": "Bar", "components": [{"type": "Image"}]}
  ]}
]})";

TEST(Ui, FillAmountsAreClampedToZeroToOne) {
    testkit::Game g({{"scenes/Main.json", scene}});
    auto* bar = g.find("Canvas/Bar")->get_component<engine::Image>();
    struct Case {
        float in, out;
    };
    // Values outside the range land on the nearer end, -0.2 on 0 and 1.7 on 1, and 0.4 inside it
    // is kept as it is.
    for (Case c : {Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}, Case{1.7f, 1.0f}, Case{-1e30f, 0.0f}}) {
        bar->set_fill_amount(c.in);
        EXPECT_FLOAT_EQ(bar->fill_amount(), c.out) << c.in;
    }
    // NaN compares false with both bounds, so a plain clamp would hand it back unchanged; it has
    // to come out as an empty bar.
    bar->set_fill_amount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
}

TEST(Ui, ATapOnANonInteractableOrInactiveButtonDoesNothing) {
    testkit::Game g({{"scenes/Main.json", scene},
                     {"scenario_unused.json", "{}"}},
                    R"({"until": 1, "steps": [{"at": 0.1, "tap": "Canvas/Go"}, {"at": 0.2, "tap": "Canvas/Locked"},
                                              {"at": 0.3, "tap": "Canvas/Hidden"}, {"at": 0.4, "tap": "Canvas/Go"}]})");
    g.seconds(1);
    // Four taps are sent and only the two on Go count. The second comes after the ignored ones, so
    // it also shows that they do not hold up later steps.
    EXPECT_EQ(g.find("Target")->get_component<fixtures::Recorder>()->pings, 2);
}

TEST(Ui, TextChangesAreTraced) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Label", "components": [{"type": "Text", "text": "a"}]}]})"}});
    auto* t = g.find("Label")->get_component<engine::Text>();
    // Setting the text it already has must write no event, which leaves "b" as the only one.
    t->set_text("a");
    t->set_text("b");
    auto texts = g.events("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["value"], "b");
}

// The trace shows what the screen shows: a text set behind a hidden panel appears when the panel
// does. A trace that starts only after the text was set (a replay's fork does so) writes the same;
// one that starts after the panel was shown once writes nothing more.
TEST(Ui, ATextSetWhileHiddenIsTracedOnceWhenShownWithItsLatestValue) {
    // The moment line keeping is switched on, relative to the text being set and the panel first
    // being shown.
    enum class Traced { FromTheStart, AfterTheSet, AfterTheFirstShow };
    for (const Traced traced : {Traced::FromTheStart, Traced::AfterTheSet, Traced::AfterTheFirstShow}) {
        testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "Panel", "active": false, "children": [
            {"name": "Reward", "components": [{"type": "Text", "text": "0"}]},
            {"name": "Title", "components": [{"type": "Text", "text": "Done"}]}]}]})"}});
        g.session().trace().keep_lines(traced == Traced::FromTheStart);
        auto* reward = g.find("Panel/Reward")->get_component<engine::Text>();
        // Both values are set while the panel is inactive, so "50" must never appear in the trace.
        reward->set_text("50");
        reward->set_text("120");
        EXPECT_TRUE(g.events("text").empty());
        engine::GameObject* panel = g.find("Panel");
        if (traced == Traced::AfterTheSet) g.session().trace().keep_lines(true);
        panel->set_active(true);
        // Hiding and showing the panel again with no new text must not repeat the event; the first
        // two cases therefore still expect exactly one.
        panel->set_active(false);
        if (traced == Traced::AfterTheFirstShow) g.session().trace().keep_lines(true);
        panel->set_active(true);
        const auto texts = g.events("text");
        if (traced == Traced::AfterTheFirstShow) {
            EXPECT_TRUE(texts.empty()) << "it was shown before";
            continue;
        }
        // An assert, not an expect, because texts[0] is read next. Title is shown along with
        // Reward, but its text was never changed, so it adds no event.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]["path"], "Panel/Reward");
        EXPECT_EQ(texts[0]["value"], "120");
    }
}

}  // namespace
