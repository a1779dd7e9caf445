// The snapshot: every object by id, parents first, with the keys of what it carries.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "live_fixture.h"
#include "runtime/live/images.h"
#include "runtime/live/view.h"

namespace {

using engine::live::json;

// Checks the JSON that describes a running game to a page: the full snapshot, the camera to look
// through, the ids, the texture images and the animation curves. Each test starts a small game,
// changes it where needed, and compares the JSON with exact values, so an extra or missing key
// inside a compared object fails too. object_at finds an entry by its path and returns a reference
// into the snapshot, which must therefore outlive it. Ids link the parts: a parent is named by id,
// an id leads back to its object, and image addresses start with one.
const json& object_at(const json& snapshot, const std::string& path) {
    for (const json& o : snapshot["objects"])
        if (o["path"] == path) return o;
    // Static, so the reference returned stays valid after the call. ADD_FAILURE marks the test as
    // failed but does not leave the function.
    static const json none;
    ADD_FAILURE() << "no object " << path;
    return none;
}

TEST(LiveSnapshot, ListsEveryObjectParentsFirstWithItsKeys) {
    testkit::Game g(live_fixture::files());
    const json s = engine::live::snapshot_json(g.rt());
    EXPECT_EQ(s["t"], "snapshot");
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_EQ(s["index"], 0);
    EXPECT_EQ(s["ts"], 1.0);
    ASSERT_EQ(s["objects"].size(), 8u);
    // 0 is the parent of a root object, so it counts as seen from the start. Box passes because of
    // it, and Box/Child passes only once the id of Box has been inserted; a child listed first
    // would fail.
    std::set<uint64_t> seen{0};
    for (const json& o : s["objects"]) {
        EXPECT_TRUE(seen.count(o["parent"].get<uint64_t>())) << o["path"] << " comes before its parent";
        seen.insert(o["id"].get<uint64_t>());
    }

    const json& box = object_at(s, "Box");
    EXPECT_EQ(box["id"], live_fixture::id(g, "Box"));
    EXPECT_EQ(box["tag"], "Player");
    EXPECT_EQ(box["pos"], json({1, 2, 3}));
    EXPECT_EQ(box["rot"], json({0, 0, 0, 1}));
    EXPECT_EQ(box["scale"], json({2, 2, 2}));
    // One entry per component, duplicates kept: both colliders are plain "Collider" here, and
    // their shapes are told apart in the colliders list, which has the same order.
    EXPECT_EQ(box["types"], json({"Collider", "Collider", "MeshFilter", "MeshRenderer", "Animator", "ParticleSystem"}));
    // A braced list of pairs that each start with a string becomes a JSON object, any other list
    // an array; hence {0, 0.5, 0} is an array.
    EXPECT_EQ(box["colliders"][0], json({{"shape", "box"}, {"center", {0, 0.5, 0}}, {"size", {2, 1, 1}}, {"trigger", false}}));
    EXPECT_EQ(box["colliders"][1],
              json({{"shape", "capsule"}, {"center", {0, 0, 0}}, {"radius", 0.25}, {"height", 1.5}, {"dir", 2}, {"trigger", true}}));
    EXPECT_EQ(box["render"]["kind"], "mesh");
    EXPECT_EQ(box["render"]["mesh"], "Cube");
    // A named texture without pixels keeps its name in tex while img is null. Both keys are
    // present either way, as the material without a texture shows on the next check.
    EXPECT_EQ(box["render"]["mats"][0],
              json({{"name", "brick"}, {"color", {0.5, 0.25, 0.125, 1}}, {"tex", "facade"}, {"img", nullptr}, {"off", {0, 0}}, {"tile", {1, 1}}}));
    EXPECT_EQ(box["render"]["mats"][1]["tex"], nullptr);
    EXPECT_EQ(box["particles"], json({{"look", "sparks"}, {"playing", false}, {"loop", true}, {"duration", 1}}));
    EXPECT_EQ(box["anim"]["ctrl"], "door");
    EXPECT_EQ(box["anim"]["params"], json({{"Open", false}, {"Speed", 0}}));
    // Parts an object lacks are left out, not sent as null, so a reader has to test for the key
    // before using it.
    EXPECT_FALSE(box.contains("ui") || box.contains("text") || box.contains("camera") || box.contains("button"));
    EXPECT_EQ(object_at(s, "Box/Child")["parent"], box["id"]);
    EXPECT_EQ(object_at(s, "Box/Child")["pos"], json({0, 1, 0}));
    EXPECT_EQ(object_at(s, "Box/Child")["static"], true) << "what content marks as standing still may be drawn merged";
    // The static key is sent only when true; its absence means the object may move.
    EXPECT_FALSE(box.contains("static"));

    const json& label = object_at(s, "Canvas/Label");
    EXPECT_EQ(label["ui"], json({{"amin", {0, 1}}, {"amax", {1, 1}}, {"pivot", {0.5, 1}}, {"pos", {0, -10}}, {"size", {0, 40}}}));
    EXPECT_EQ(label["text"], json({{"value", "Play"}, {"color", {1, 1, 1, 1}}, {"size", 20}}));
    EXPECT_EQ(object_at(s, "Canvas/Bar")["image"]["fill"], 0.5);
    EXPECT_EQ(object_at(s, "Canvas/Go")["button"], json({{"interactable", true}}));
    // Inactive objects are listed as well. The enabled flag of the camera is the component's own,
    // so it stays true while the object is switched off.
    EXPECT_EQ(object_at(s, "Cam2")["active"], false);
    EXPECT_EQ(object_at(s, "Cam2")["camera"], json({{"fov", 60}, {"near", 0.3}, {"far", 200}, {"enabled", true}}));
}

TEST(LiveSnapshot, TheCameraIsTheMostRecentlyEnabledActiveOne) {
    testkit::Game g(live_fixture::files());
    json cam = engine::live::camera_json(g.rt());
    // The camera JSON names its object by id and has no enabled key, since only a camera in use is
    // reported.
    EXPECT_EQ(cam, json({{"id", live_fixture::id(g, "Cam")}, {"pos", {0, 2, -5}}, {"rot", {0, 0, 0, 1}},
                         {"fov", 50}, {"near", 0.3}, {"far", 1000}}));
    g.find("Cam2")->set_active(true);
    EXPECT_EQ(engine::live::camera_json(g.rt())["id"], live_fixture::id(g, "Cam2"));
    // Disabling the component alone is enough to lose the screen: Cam2 is still active here, yet
    // the view falls back to Cam.
    g.find("Cam2")->get_component<engine::Camera>()->set_enabled(false);
    EXPECT_EQ(engine::live::camera_json(g.rt())["id"], live_fixture::id(g, "Cam"));
    g.find("Cam")->set_active(false);
    // With no usable camera the answer is null, so callers must check before reading fields.
    EXPECT_TRUE(engine::live::camera_json(g.rt()).is_null());
}

// A secondary camera (lower depth) switched on after the main one does not take the screen.
TEST(LiveSnapshot, ACameraOfLowerDepthNeverShowsOverTheMainOne) {
    testkit::Game g(live_fixture::files());
    // Set before the object is switched on, so that Cam2 is the latest one enabled and depth alone
    // can keep it off the screen.
    g.find("Cam2")->get_component<engine::Camera>()->depth = -1;
    g.find("Cam2")->set_active(true);
    EXPECT_EQ(engine::live::camera_json(g.rt())["id"], live_fixture::id(g, "Cam"));
    // A lower depth does not rule a camera out; it shows as soon as no higher one is active.
    g.find("Cam")->set_active(false);
    EXPECT_EQ(engine::live::camera_json(g.rt())["id"], live_fixture::id(g, "Cam2"));
    g.find("Cam")->set_active(true);
    EXPECT_EQ(engine::live::camera_json(g.rt())["id"], live_fixture::id(g, "Cam"));
}

TEST(LiveSnapshot, AnIdNamesItsObjectOnlyWhileItLives) {
    testkit::Game g(live_fixture::files());
    const uint64_t child = live_fixture::id(g, "Box/Child");
    EXPECT_EQ(engine::live::object_of(child), g.find("Box/Child"));
    engine::destroy(g.find("Box/Child"));
    // The id is looked up after a frame has run, by which time the destruction must have taken
    // effect.
    g.frames(1);
    EXPECT_EQ(engine::live::object_of(child), nullptr);
    // child + index_span leaves the same remainder by index_span as a real id, so a lookup that
    // used the remainder alone would confuse the two. 0 is the parent value of roots and names no
    // object.
    for (uint64_t bad : {uint64_t{0}, engine::live::index_span, child + engine::live::index_span, ~uint64_t{0}})
        EXPECT_EQ(engine::live::object_of(bad), nullptr) << bad;
}

TEST(LiveSnapshot, ATextureWithPixelsIsShownAsAPngAddress) {
    testkit::Game g(live_fixture::files());
    auto* renderer = g.find("Box")->get_component<engine::Renderer>();
    auto icon = std::make_shared<engine::Texture>();
    icon->name = "icon";
    icon->width = 2;
    icon->height = 1;
    // Four bytes a pixel, 2 x 1 x 4 = 8: an opaque red one and a blue one at alpha 128. The
    // half-clear pixel shows whether alpha survives the trip through PNG unchanged.
    icon->pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    renderer->materials[1]->set_main_texture(icon);
    const std::string id = std::to_string(live_fixture::id(g, "Box"));
    const json box = engine::live::object_json(*g.find("Box"));
    EXPECT_EQ(box["render"]["mats"][0]["img"], nullptr) << "a content texture has no pixels";
    // The address is the object's id and then the material's place in the list, here 1.
    EXPECT_EQ(box["render"]["mats"][1]["img"], "/img/" + id + "/1");

    // Takes the part of the address after "/img/".
    const auto png = engine::live::image_png(id + "/1");
    ASSERT_TRUE(png);
    engine::Texture back;
    // The PNG is decoded and its pixels compared, because the same picture can be encoded to
    // different bytes.
    ASSERT_TRUE(back.load_image(std::vector<uint8_t>(png->begin(), png->end())));
    EXPECT_EQ(back.pixels, icon->pixels);
    // Each key must be a live object's id, a slash and a slot that has pixels. Slot 0 has a
    // texture without any, "01x" has a letter after its digits, the label has no such material,
    // and the last number is too large for 64 bits.
    for (const std::string& bad : std::vector<std::string>{id + "/0", id + "/2", id + "/", id + "/image", id + "/sprite", id + "/01x", "x/1", "/1", id,
                                  std::to_string(live_fixture::id(g, "Canvas/Label")) + "/1", "99999999999999999999999/1"})
        EXPECT_FALSE(engine::live::image_png(bad)) << bad;
}

}  // namespace

namespace {

// The curves a limb follows come once with the object, by state, in the frame of its "pos";
// a curve without a limb moves a hit box only and is not sent.
TEST(LiveSnapshot, AnAnimatorsObjectCarriesTheCurvesItsLimbsFollow) {
    // Two curves in one state: Fist names a limb, Box does not. Only the first may reach the page.
    testkit::Game g({{"animators/boxer.json", R"({"default_state": "Jab", "states": [{"name": "Jab", "length": 1, "curves": [
                         {"target": "Fist", "limb": "arm.r", "keys": [{"t": 0, "position": [0.2, 1.4, 0.1], "rotation": [0, 0, 0]},
                                                                     {"t": 0.25, "position": [0.1, 1.5, 0.9], "rotation": [0, 0, 0]}]},
                         {"target": "Box", "keys": [{"t": 0, "position": [0, 1, 1], "rotation": [0, 0, 0]}]}]}]})"},
                     {"scenes/Main.json", R"({"objects": [{"name": "Boxer", "components": [{"type": "Animator", "controller": "boxer"}],
                         "children": [{"name": "Fist"}, {"name": "Box"}]}, {"name": "Post"}]})"}});
    const json s = engine::live::snapshot_json(g.rt());
    // Each key is flattened to time, x, y, z: t 0.25 at [0.1, 1.5, 0.9] becomes [0.25, 0.1, 1.5,
    // 0.9]. The rotation is not sent.
    EXPECT_EQ(object_at(s, "Boxer")["curves"],
              json::parse(R"({"Jab": [{"limb": "arm.r", "keys": [[0, 0.2, 1.4, 0.1], [0.25, 0.1, 1.5, 0.9]]}]})"));
    EXPECT_FALSE(object_at(s, "Post").contains("curves"));
}

}  // namespace
