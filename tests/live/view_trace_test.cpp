// The trace shows what the screen shows: the camera that shows the scene and material changes,
// each change once, rounded as the page gets it.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "live_fixture.h"

namespace {

using nlohmann::json;

TEST(ViewTrace, ACameraSwitchOrLensChangeIsOneLine) {
    testkit::Game g(live_fixture::files());
    g.frames(2);
    // Two frames ran but the first camera is written once: a line stands for a change, not for a
    // frame.
    ASSERT_EQ(g.events("camera").size(), 1u);
    EXPECT_EQ(g.events("camera")[0]["path"], "Cam");
    EXPECT_EQ(g.events("camera")[0]["fov"], 50);

    g.find("Cam2")->set_active(true);
    g.frames(2);
    ASSERT_EQ(g.events("camera").size(), 2u);
    EXPECT_EQ(g.events("camera")[1]["path"], "Cam2");
    EXPECT_EQ(g.events("camera")[1]["far"], 200);

    // The field is written directly, with no call that could announce it, and the next frame must
    // still notice the new value.
    g.find("Cam2")->get_component<engine::Camera>()->field_of_view = 35;
    g.frames(1);
    ASSERT_EQ(g.events("camera").size(), 3u);
    EXPECT_EQ(g.events("camera")[2]["fov"], 35);

    g.find("Cam")->set_active(false);
    g.find("Cam2")->set_active(false);
    g.frames(1);
    ASSERT_EQ(g.events("camera").size(), 4u);
    // Losing the last camera is a change as well, written as a line with a null path.
    EXPECT_TRUE(g.events("camera")[3]["path"].is_null());
}

TEST(ViewTrace, AMaterialChangeTheScreenShowsIsOneLine) {
    testkit::Game g(live_fixture::files());
    g.frames(1);
    auto* renderer = g.find("Box")->get_component<engine::MeshRenderer>();
    auto& brick = *renderer->materials[0];
    ASSERT_TRUE(g.events("material").empty()) << "what a scene shows first is no change";

    // Red goes from 0.5 to 0.5001, which rounds to the value already shown, so no line may appear.
    brick.color.r += 0.0001f;  // less than the page shows
    g.frames(1);
    EXPECT_TRUE(g.events("material").empty());

    brick.color.r = 1;
    // Colour and offset change before the same frame and so share one line. The frames after it
    // add none, since nothing differs any more.
    brick.set_texture_offset("_MainTex", {0.25f, 0.5f});
    g.frames(3);
    ASSERT_EQ(g.events("material").size(), 1u);
    const json line = g.events("material")[0];
    EXPECT_EQ(line["path"], "Box");
    EXPECT_EQ(line["slot"], 0);
    EXPECT_EQ(line["name"], "brick");
    EXPECT_EQ(line["color"], json({1, 0.25, 0.125, 1}));
    EXPECT_EQ(line["tex"], "facade");
    EXPECT_EQ(line["off"], json({0.25, 0.5}));

    // A copy under a new name goes into the slot, while the old material stays untouched. Colour
    // and texture are the same, so the name alone has to make the line.
    auto glass = std::make_shared<engine::Material>(*renderer->materials[1]);
    glass->name = "glass_broken";
    renderer->materials[1] = glass;
    g.frames(1);
    ASSERT_EQ(g.events("material").size(), 2u);
    EXPECT_EQ(g.events("material")[1]["slot"], 1);
    EXPECT_EQ(g.events("material")[1]["name"], "glass_broken");
}

// A renderer that arrives (a spawn) is shown by its spawn line; only its later changes are lines.
TEST(ViewTrace, ASpawnedRendererIsNoMaterialChange) {
    testkit::Game g(live_fixture::files());
    g.frames(1);
    // The copy gets a renderer the trace hasn't met before. Its materials are taken as the
    // starting state, just as those of a scene at its first frame.
    engine::GameObject* copy = g.rt().copy_object(*g.find("Box"), {5, 0, 0}, {1, 0, 0, 0}, nullptr);
    g.frames(2);
    EXPECT_TRUE(g.events("material").empty());
    // The renderers share this material, so an edit through the copy shows on both objects and
    // gives two lines, one for each renderer.
    copy->get_component<engine::MeshRenderer>()->materials[1]->color = {1, 0, 0, 1};
    g.frames(1);
    EXPECT_EQ(g.events("material").size(), 2u) << "the material is shared by the box and its copy";
}

}  // namespace
