// Keys and named buttons from scenario steps, as the game reads them frame by frame.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "fixtures.h"
#include "testkit/testkit.h"

namespace {

// Plays scripted key and button steps from a scenario and checks what the input queries answer on
// the frame of the press, one frame later and after the hold, then checks that component values
// nested under "fields" reach the component.
TEST(Input, AKeyOrButtonGoesDownForOneFrameAndIsHeldForItsHoldTime) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}},
                    R"({"steps": [{"at": 0.5, "key": "RightArrow", "hold": 0.25}, {"at": 0.5, "button": "Fly"}]})");
    g.seconds(0.5);
    EXPECT_TRUE(engine::input::get_key_down(engine::input::Key::RightArrow));
    EXPECT_TRUE(engine::input::get_button_down("Fly"));
    EXPECT_FLOAT_EQ(engine::input::get_axis("Horizontal"), 1.0f);
    // The button step gives no hold, so one frame later it is already up, while the key keeps its
    // 0.25 s.
    g.frames(1);
    EXPECT_FALSE(engine::input::get_key_down(engine::input::Key::RightArrow));
    EXPECT_TRUE(engine::input::get_key(engine::input::Key::RightArrow));
    EXPECT_FALSE(engine::input::get_button("Fly"));
    // One frame plus 0.25 s after the press is past the hold.
    g.seconds(0.25);
    EXPECT_FALSE(engine::input::get_key(engine::input::Key::RightArrow));
}

TEST(Input, FieldsNamedLikeReservedKeysAreWrittenInAFieldsObject) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": [{"name": "P", "components": [
        {"type": "Plain", "fields": {"value": 3, "label": "boxed"}}]}]})"}});
    auto* p = g.find("P")->get_component<fixtures::Plain>();
    EXPECT_EQ(p->value, 3);
    EXPECT_EQ(p->label, "boxed");
}

}  // namespace
