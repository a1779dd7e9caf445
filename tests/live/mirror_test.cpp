// The per-frame update: only what changed since the page's last one, coalesced for a slow page.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render.h"
#include "engine/ui.h"
#include "live_fixture.h"
#include "runtime/live/mirror.h"

namespace {

using engine::live::json;
using engine::live::Mirror;

// One row of the table below. `make` is applied to a running game, then `entry` builds the json
// expected from that same game, so ids are looked up while the test runs and are not written into
// the table.
struct Change {
    const char* name;
    std::function<void(testkit::Game&)> make;
    const char* key;  // the key of `u` that must carry it
    std::function<json(testkit::Game&)> entry;  // the entry expected under `key`
};

// Runs the rows one after another through the same steps: snapshot, a still frame, the change, a
// frame, a second still frame. The update after the change must hold the row's key beside `t` and
// `f`, and the one after that must hold nothing new.
TEST(LiveUpdate, CarriesEachChangeUnderItsKeyAndNothingElse) {
    // An `xf` entry is the id, three numbers of position and four of rotation, eight values in the
    // "moved" row. The "scaled" row expects eleven, so a scale is appended when it is the scale
    // that changed. The numbers picked, such as 3.5 and 0.75, are exact in a float, which lets
    // plain json equality compare them.
    const std::vector<Change> changes = {
        {"moved", [](auto& g) { g.find("Box")->transform().set_local_position({1, 2, 3.5f}); }, "xf",
         [](auto& g) { return json{live_fixture::id(g, "Box"), 1, 2, 3.5, 0, 0, 0, 1}; }},
        {"scaled", [](auto& g) { g.find("Box")->transform().set_local_scale({1, 1, 1}); }, "xf",
         [](auto& g) { return json{live_fixture::id(g, "Box"), 1, 2, 3, 0, 0, 0, 1, 1, 1, 1}; }},
        {"deactivated", [](auto& g) { g.find("Box/Child")->set_active(false); }, "act",
         [](auto& g) { return json{live_fixture::id(g, "Box/Child"), 0}; }},
        {"text", [](auto& g) { g.find("Canvas/Label")->template get_component<engine::Text>()->set_text("0:58"); }, "text",
         [](auto& g) { return json{live_fixture::id(g, "Canvas/Label"), "0:58"}; }},
        {"fill", [](auto& g) { g.find("Canvas/Bar")->template get_component<engine::Image>()->set_fill_amount(0.75f); }, "fill",
         [](auto& g) { return json{live_fixture::id(g, "Canvas/Bar"), 0.75}; }},
        {"button", [](auto& g) { g.find("Canvas/Go")->template get_component<engine::Button>()->interactable = false; }, "btn",
         [](auto& g) { return json{live_fixture::id(g, "Canvas/Go"), false}; }},
        {"rect", [](auto& g) { g.find("Canvas/Label")->template get_component<engine::UiRect>()->size = {20, 40}; }, "rect",
         [](auto& g) { return json{live_fixture::id(g, "Canvas/Label"), 0, -10, 20, 40}; }},
        {"material", [](auto& g) { g.find("Box")->template get_component<engine::Renderer>()->materials[1]->color = {1, 0, 0, 1}; }, "mat",
         [](auto& g) {
             // The 1 after the id is the slot in `materials`, as a renderer can hold several. The
             // other fields of the look are sent too, although just the colour was changed.
             return json{live_fixture::id(g, "Box"), 1,
                         {{"color", {1, 0, 0, 1}}, {"tex", nullptr}, {"img", nullptr}, {"off", {0, 0}}, {"tile", {1, 1}}}};
         }},
        {"renderer", [](auto& g) { g.find("Box")->template get_component<engine::Renderer>()->set_enabled(false); }, "ren",
         [](auto& g) { return json{live_fixture::id(g, "Box"), false}; }},
        {"particles", [](auto& g) { g.find("Box")->template get_component<engine::ParticleSystem>()->play(); }, "fx",
         [](auto& g) { return json{live_fixture::id(g, "Box"), true}; }},
        {"destroyed", [](auto& g) { engine::destroy(g.find("Box/Child")); }, "gone",
         [](auto& g) { return json(live_fixture::id(g, "Box/Child")); }},
    };
    for (const Change& c : changes) {
        // A new game and a new mirror for each row, so no change leaks into the next row and the
        // frame after the snapshot is number 1.
        testkit::Game g(live_fixture::files());
        Mirror page;
        // The snapshot is the base that the following updates are compared with.
        page.snapshot(g.rt());
        g.frames(1);
        EXPECT_EQ(page.update(g.rt()), json({{"t", "u"}, {"f", 1}})) << c.name << ": a still scene sends nothing";
        c.make(g);
        // Built before the frame runs: the "destroyed" row needs the id of Box/Child, and looks
        // the object up by its path after destroy was called on it.
        const json expected = c.entry(g);
        g.frames(1);
        const json u = page.update(g.rt());
        // The keys are collected in the order the update holds them and compared as a list, so an
        // extra key fails the test, and so does one out of place.
        json keys = json::array();
        for (auto& [k, v] : u.items()) keys.push_back(k);
        EXPECT_EQ(keys, json({"t", "f", c.key})) << c.name << ": " << u.dump();
        // The list holds exactly one entry: no other object may be reported for the change.
        EXPECT_EQ(u[c.key], json::array({expected})) << c.name;
        g.frames(1);
        // Two keys are `t` and `f` alone. Once a change is sent it belongs to what the page knows,
        // and the same value must not go out again.
        EXPECT_EQ(page.update(g.rt()).size(), 2u) << c.name << ": sent once";
    }
}

TEST(LiveUpdate, StillObjectsBelowTheEpsilonsCostNothing) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    auto& t = g.find("Box")->transform();
    // 0.0005 away from the x of 1 in the snapshot, together with a turn of 0.03: neither is enough
    // to send the transform.
    t.set_local_position({1.0005f, 2, 3});
    t.set_local_rotation(engine::quat_from_euler({0, 0.03f, 0}));
    g.frames(1);
    EXPECT_FALSE(page.update(g.rt()).contains("xf"));
    // Drift adds up against what the page was sent, so it is sent once it passes the epsilon.
    t.set_local_position({1.0015f, 2, 3});
    // The turn is now 0.06 from the snapshot and x is 0.0015 from it, but x has moved just 0.001
    // since the frame before. The update in between sent no `xf`, so the snapshot's values are
    // still the ones to compare with.
    t.set_local_rotation(engine::quat_from_euler({0, 0.06f, 0}));
    g.frames(1);
    EXPECT_TRUE(page.update(g.rt()).contains("xf"));
}

// A page that reads the `spawn` list from front to back can attach a child at once, because its
// parent's entry stands before it.
TEST(LiveUpdate, ASpawnedObjectComesWholeAfterItsParent) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    auto* parent = g.rt().create_object("Crate", nullptr);
    // Created in the same frame as its parent, so both reach the page in one update and their
    // order in the list matters.
    auto* child = g.rt().create_object("Lid", &parent->transform());
    child->add_component<engine::Text>().set_text("x");
    g.frames(1);
    const json u = page.update(g.rt());
    ASSERT_EQ(u["spawn"].size(), 2u) << u.dump();
    EXPECT_EQ(u["spawn"][0]["id"], engine::live::id_of(*parent));
    EXPECT_EQ(u["spawn"][1]["parent"], engine::live::id_of(*parent));
    EXPECT_EQ(u["spawn"][1]["text"]["value"], "x");
    EXPECT_FALSE(u.contains("text")) << "a new object's state comes in its spawn only";
}

// The image is swapped for a text, which leaves the number of components as it was. Comparing
// counts would miss this, so the test asks for the object to be sent again as a spawn.
TEST(LiveUpdate, AnObjectWhoseComponentWasReplacedComesWhole) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    engine::GameObject* bar = g.find("Canvas/Bar");
    engine::destroy(bar->get_component<engine::Image>());
    bar->add_component<engine::Text>().set_text("x");
    g.frames(1);
    ASSERT_EQ(bar->components().size(), 1u) << "as many components as before";
    const json u = page.update(g.rt());
    ASSERT_EQ(u["spawn"].size(), 1u) << u.dump();
    // The object itself was kept, so the spawn comes under the id the page already has and stands
    // for the object's new state.
    EXPECT_EQ(u["spawn"][0]["id"], engine::live::id_of(*bar));
    EXPECT_EQ(u["spawn"][0]["text"]["value"], "x");
    // The entry has no `image`, which is how the page learns that the old component is gone.
    EXPECT_FALSE(u["spawn"][0].contains("image"));
    EXPECT_FALSE(u.contains("text") || u.contains("fill")) << u.dump();
}

// One Material is held by two renderers through a shared pointer. A change to it has to be
// reported once per renderer, since an entry names an object and a slot, not a material.
TEST(LiveUpdate, AMaterialIsComparedForEveryRendererThatShowsIt) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    auto& box = *g.find("Box")->get_component<engine::Renderer>();
    const std::shared_ptr<engine::Material> glass = box.materials[1];
    engine::GameObject* pane = g.rt().create_object("Pane", nullptr);
    pane->add_component<engine::MeshRenderer>().materials = {glass};
    g.frames(1);
    // Pane arrives as a spawn here, which makes its present look the base for the `mat` entries
    // checked next.
    ASSERT_EQ(page.update(g.rt())["spawn"].size(), 1u);
    glass->color = {0, 1, 0, 1};
    g.frames(1);
    json u = page.update(g.rt());
    // One write to `glass` gives two entries, Box first and then Pane.
    ASSERT_EQ(u["mat"].size(), 2u) << u.dump();
    EXPECT_EQ(u["mat"][0][0], live_fixture::id(g, "Box"));
    EXPECT_EQ(u["mat"][1][0], engine::live::id_of(*pane));
    // A slot given another material that looks the same shows nothing new, nor what the old one does next.
    pane->get_component<engine::Renderer>()->materials = {std::make_shared<engine::Material>(*glass)};
    g.frames(1);
    EXPECT_FALSE(page.update(g.rt()).contains("mat"));
    // Pane now holds its own copy, so Box is the one object left that shows `glass`.
    glass->color = {1, 1, 0, 1};
    g.frames(1);
    u = page.update(g.rt());
    ASSERT_EQ(u["mat"].size(), 1u) << u.dump();
    EXPECT_EQ(u["mat"][0][0], live_fixture::id(g, "Box"));
    g.frames(1);
    EXPECT_FALSE(page.update(g.rt()).contains("mat"));
}

TEST(LiveUpdate, ACameraSwitchSendsTheNewCamera) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    // Cam stays active beside it: the test switches on a second camera and expects that one to be
    // shown.
    g.find("Cam2")->set_active(true);
    g.frames(1);
    const json u = page.update(g.rt());
    ASSERT_TRUE(u.contains("cam")) << u.dump();
    EXPECT_EQ(u["cam"]["id"], live_fixture::id(g, "Cam2"));
    EXPECT_EQ(u["cam"]["far"], 200);
    // The activation is also reported under `act`, apart from the camera's own entry.
    EXPECT_EQ(u["act"], json::array({json{live_fixture::id(g, "Cam2"), 1}}));
    // Back to the first camera, which has not moved meanwhile: the page is told all the same.
    g.find("Cam2")->set_active(false);
    g.frames(1);
    const json back = page.update(g.rt());
    ASSERT_TRUE(back.contains("cam")) << back.dump();
    EXPECT_EQ(back["cam"]["id"], live_fixture::id(g, "Cam"));
    // No camera at all, then the same one again.
    g.find("Cam")->set_active(false);
    g.frames(1);
    EXPECT_EQ(page.update(g.rt())["cam"], nullptr);
    g.find("Cam")->set_active(true);
    g.frames(1);
    // The camera that was shown before the gap is sent again with its id, because the page was
    // told in between that there was none.
    EXPECT_EQ(page.update(g.rt())["cam"]["id"], live_fixture::id(g, "Cam"));
    g.frames(1);
    EXPECT_FALSE(page.update(g.rt()).contains("cam"));
}

TEST(LiveUpdate, TimeScaleAndAnimatorStateAreSentWhenTheyChange) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    g.frames(1);
    // This update is thrown away, so the next one holds just the two changes made below.
    page.update(g.rt());
    g.find("Box")->get_component<engine::Animator>()->set_bool("Open", true);
    g.rt().set_time_scale(0.5f);
    g.frames(1);
    const json u = page.update(g.rt());
    EXPECT_EQ(u["ts"], 0.5);
    ASSERT_EQ(u["anim"].size(), 1u) << u.dump();
    EXPECT_EQ(u["anim"][0][0], live_fixture::id(g, "Box"));
    // Setting the parameter is enough: the frame that follows moves the animator into this state,
    // and the entry carries the state's name at 1 and the parameters at 3.
    EXPECT_EQ(u["anim"][0][1], "Opening");
    EXPECT_EQ(u["anim"][0][3], json({{"Open", true}}));
}

TEST(LiveUpdate, ASceneLoadSendsANewSnapshot) {
    testkit::Game g(live_fixture::files());
    Mirror page;
    page.snapshot(g.rt());
    // The load is asked for here and carried out by the next frame, so the update after that frame
    // is the first to see the new scene.
    g.rt().request_load(1);
    g.frames(1);
    const json s = page.update(g.rt());
    // `update` itself answers with a whole snapshot in this case; a caller has to look at `t` and
    // cannot count on getting a "u".
    EXPECT_EQ(s["t"], "snapshot");
    EXPECT_EQ(s["scene"], "Other");
    ASSERT_EQ(s["objects"].size(), 1u);
    g.frames(1);
    // The snapshot it returned is the new base, and plain updates follow from there.
    EXPECT_EQ(page.update(g.rt())["t"], "u");
}

// Two mirrors watch one runtime. Each keeps its own record of what its page was sent, so the
// updates taken by `eager` must not use up the changes `stalled` has yet to see.
TEST(LiveUpdate, AStalledPageGetsOneUpdateWithTheLatestState) {
    testkit::Game g(live_fixture::files());
    Mirror eager, stalled;
    eager.snapshot(g.rt());
    stalled.snapshot(g.rt());
    auto* label = g.find("Canvas/Label")->get_component<engine::Text>();
    auto& box = g.find("Box")->transform();
    engine::GameObject* brief = nullptr;
    for (int i = 1; i <= 5; ++i) {
        label->set_text("t" + std::to_string(i));
        box.set_local_position({1, 2, 3.0f + static_cast<float>(i)});
        // Brief is created in the second round and destroyed in the third, both between two
        // updates of `stalled`.
        if (i == 2) brief = g.rt().create_object("Brief", nullptr);
        if (i == 3) engine::destroy(brief);
        g.frames(1);
        eager.update(g.rt());
    }
    const json u = stalled.update(g.rt());
    EXPECT_EQ(u["f"], 5);
    EXPECT_EQ(u["text"], json::array({json{live_fixture::id(g, "Canvas/Label"), "t5"}}));
    // The last round sets z to 3 + 5 = 8; the four positions before it are not sent.
    EXPECT_EQ(u["xf"], json::array({json{live_fixture::id(g, "Box"), 1, 2, 8, 0, 0, 0, 1}}));
    EXPECT_FALSE(u.contains("spawn") || u.contains("gone")) << "what came and went between its updates: " << u.dump();
}

}  // namespace
