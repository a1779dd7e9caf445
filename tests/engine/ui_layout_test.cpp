// Where UI rectangles land on the 1280x720 reference screen.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "runtime/ui_layout.h"
#include "testkit/testkit.h"

namespace {

// Anchors and pivot are fractions: the anchors of the parent rectangle, the pivot of the rect
// itself. Position, size and the expected values are in screen units, with y growing upwards from
// the bottom left.
struct Case {
    const char* what;
    glm::vec2 anchor_min, anchor_max, pivot, position, size;
    glm::vec2 min, extent;  // expected bottom left and size on the screen
};

TEST(UiLayout, RectsArePlacedByAnchorsPivotAndSize) {
    const engine::ScreenRect screen{{0, 0}, engine::reference_screen};
    // The rows follow one rule: the anchor span times the parent plus the size gives the extent,
    // and the pivot is placed at the same fraction of the anchor span, moved by the position. In
    // the last row the span is half of 1280, so the width is 640 + 20 = 660 and the left edge 320
    // + 10 = 330. In the inset row the width is 1280 - 40 = 1240, and half of it left of the
    // centre at 640 gives 20.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310}, {200, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 50}, {200, 100}, {440, 360}, {200, 100}},
        {"bottom left, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 200}, {20, 30}, {200, 200}},
        {"top right, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 60}, {1160, 640}, {100, 60}},
        {"bottom right, pivot at its centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {80, 80}, {1140, 60}, {80, 80}},
        {"stretched, inset by a negative size", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {1240, 700}},
        {"stretched across the top, pivot at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-200, 40}, {100, 670}, {1080, 40}},
        {"stretched, pivot off centre, moved", {0.25f, 0}, {0.75f, 0}, {0, 0}, {10, 5}, {20, 50}, {330, 5}, {660, 50}},
    };
    for (const Case& c : cases) {
        engine::UiRect r;
        r.anchor_min = c.anchor_min;
        r.anchor_max = c.anchor_max;
        r.pivot = c.pivot;
        r.anchored_position = c.position;
        r.size = c.size;
        const engine::ScreenRect got = engine::place_rect(r, screen);
        // Non-fatal checks let the remaining rows run after a mismatch, and the streamed label
        // tells which row failed.
        EXPECT_FLOAT_EQ(got.min.x, c.min.x) << c.what;
        EXPECT_FLOAT_EQ(got.min.y, c.min.y) << c.what;
        EXPECT_FLOAT_EQ(got.size.x, c.extent.x) << c.what;
        EXPECT_FLOAT_EQ(got.size.y, c.extent.y) << c.what;
    }
}

// A panel at the top right holds a button at its bottom left; an object without a rect between
// them passes the panel's rectangle on; the canvas at the root is laid out on the screen.
TEST(UiLayout, NestedRectsArePlacedInTheirParentsRectangles) {
    // The canvas has zero size but anchors spanning the whole screen, so it fills 1280x720. The
    // panel's top right corner sits 10 in from the screen's, which puts its bottom left at 1280 -
    // 10 - 400 = 870 and 720 - 10 - 200 = 510. The button adds its own offset of 5 to that, giving
    // 875 and 515.
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Level", "children": [
        {"name": "Canvas", "components": [{"type": "UiRect", "size": [0, 0], "anchor_min": [0, 0], "anchor_max": [1, 1]}],
         "children": [
          {"name": "Panel", "components": [{"type": "UiRect", "size": [400, 200], "anchor_min": [1, 1], "anchor_max": [1, 1],
                                            "pivot": [1, 1], "anchored_position": [-10, -10]}],
           "children": [
            {"name": "Group", "children": [
              {"name": "Button", "components": [{"type": "UiRect", "size": [100, 50], "anchor_min": [0, 0], "anchor_max": [0, 0],
                                                 "pivot": [0, 0], "anchored_position": [5, 5]}]}]}]}]}]}]})"}});
    struct Expect {
        const char* path;
        glm::vec2 min, size;
    };
    for (const Expect& e : {Expect{"Level/Canvas", {0, 0}, {1280, 720}}, Expect{"Level/Canvas/Panel", {870, 510}, {400, 200}},
                            Expect{"Level/Canvas/Panel/Group", {870, 510}, {400, 200}},
                            Expect{"Level/Canvas/Panel/Group/Button", {875, 515}, {100, 50}}}) {
        // The lookup result is dereferenced unchecked, so each path here must match the object
        // names in the scene above.
        const engine::ScreenRect got = engine::screen_rect(*g.find(e.path));
        EXPECT_FLOAT_EQ(got.min.x, e.min.x) << e.path;
        EXPECT_FLOAT_EQ(got.min.y, e.min.y) << e.path;
        EXPECT_FLOAT_EQ(got.size.x, e.size.x) << e.path;
        EXPECT_FLOAT_EQ(got.size.y, e.size.y) << e.path;
    }
}

}  // namespace
