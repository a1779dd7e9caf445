// Which element a tap reaches: the top-most one that takes pointer input, in drawing order.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "fixtures.h"
#include "runtime/ui_hit.h"
#include "testkit/testkit.h"

namespace {

// Back fills the middle; its icon sits on it; a see-through glass and a caption lie over all of
// it; Panel (hidden) and Veil (hidden, not a pointer target) would cover its centre; Corner sits
// in the top right corner of whatever screen the canvas is laid out on.
const char* scene = R"({"objects": [
  {"name": "Target", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}], "children": [
    {"name": "Back", "components": [{"type": "UiRect", "size": [400, 200]}, {"type": "Image"},
                                    {"type": "Button", "on_click": [{"target": "Target", "call": "Recorder.Ping"}]}],
     "children": [{"name": "Icon", "components": [{"type": "UiRect", "size": [100, 100]}, {"type": "Image"}]}]},
    {"name": "Glass", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                                     {"type": "Image", "raycast_target": false}]},
    {"name": "Caption", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                                       {"type": "Text", "text": "Fight!"}]},
    {"name": "Panel", "active": false, "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"}]},
    {"name": "Veil", "active": false, "components": [{"type": "UiRect", "size": [200, 200]},
                                                     {"type": "Image", "raycast_target": false}]},
    {"name": "Corner", "components": [{"type": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
                                       "size": [100, 100]},
                                      {"type": "Button", "on_click": [{"target": "Target", "call": "Recorder.Ping"}]}]}
  ]}
]})";

TEST(UiHit, ATapReachesTheTopMostElementThatTakesPointerInput) {
    struct Case {
        const char* shown;  // a hidden element shown first, or nothing
        glm::vec2 point, screen;
        const char* reaches;  // the button reached, or "" for none
    };
    const glm::vec2 ref = engine::reference_screen, wide{1600, 720};
    const Case cases[] = {
        {"", {640, 360}, ref, "Canvas/Back"},         // on the icon, through glass and caption
        {"", {460, 280}, ref, "Canvas/Back"},         // its bottom left corner is inside
        {"", {840, 460}, ref, ""},                    // its top right corner is not
        {"", {100, 100}, ref, ""},                    // only glass and caption here
        {"Canvas/Panel", {640, 360}, ref, ""},        // the panel takes it
        {"Canvas/Panel", {480, 360}, ref, "Canvas/Back"},
        {"Canvas/Veil", {640, 360}, ref, "Canvas/Back"},
        {"", {1230, 670}, ref, "Canvas/Corner"},
        {"", {1550, 670}, wide, "Canvas/Corner"},     // a wider page moves the corner with it
        {"", {1230, 670}, wide, ""},
    };
    for (const Case& c : cases) {
        testkit::Game g({{"scenes/Main.json", scene}});
        if (*c.shown) g.find(c.shown)->set_active(true);
        engine::Button* reached = engine::UiPointer::button_at(g.rt(), c.point, c.screen);
        EXPECT_EQ(reached ? reached->game_object().path() : "", c.reaches) << c.shown << " at " << c.point.x << "," << c.point.y;
        engine::UiPointer::tap_at(g.rt(), c.point, c.screen);
        EXPECT_EQ(g.find("Target")->get_component<fixtures::Recorder>()->pings, *c.reaches ? 1 : 0);
    }
}

// A tap by path lands at the button's centre and goes through the same test: a panel over it
// takes the tap.
TEST(UiHit, ATapByPathOnACoveredButtonDoesNothing) {
    testkit::Game g({{"scenes/Main.json", scene}},
                    R"({"until": 1, "steps": [{"at": 0.1, "tap": "Canvas/Back"}, {"at": 0.2, "tap": [1230, 670]},
                                              {"at": 0.3, "tap": [1550, 670], "screen": [1600, 720]},
                                              {"at": 0.5, "tap": "Canvas/Back"}]})");
    g.seconds(0.4);
    EXPECT_EQ(g.find("Target")->get_component<fixtures::Recorder>()->pings, 3);
    g.find("Canvas/Panel")->set_active(true);
    g.seconds(0.6);
    EXPECT_EQ(g.find("Target")->get_component<fixtures::Recorder>()->pings, 3);
    EXPECT_EQ(engine::UiPointer::cover(*g.find("Canvas/Back")->get_component<engine::Button>()), g.find("Canvas/Panel"));
    bool told = false;
    for (const auto& e : g.events("log")) told = told || e["text"].get<std::string>().find("lies under 'Canvas/Panel'") != std::string::npos;
    EXPECT_TRUE(told) << "the scenario's author is told why the tap did nothing";
}

}  // namespace
