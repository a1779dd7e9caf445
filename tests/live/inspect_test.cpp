// The inspector: every reflected field of a real enemy of the jail as the page gets it, lists cut
// to a sane length, and a selection through the hub that is sent every few frames to the page
// that made it and answers "gone" once its object is destroyed.
#include <gtest/gtest.h>

#include <map>

#include "engine/scenes.h"
#include "live_fixture.h"
#include "runtime/live/hub.h"
#include "runtime/live/inspect.h"

namespace {

using engine::live::json;

// Checks what a page learns by inspecting an object, first from inspect_json directly and then
// through a Hub over several frames. The direct tests look fields up with find_field, which
// returns a pointer into the JSON it was given, so that JSON must outlive the result; it is null
// when nothing matches, and the first match wins where two components share a type. In the hub
// tests a page selects an object by id, frames run, and the fake transport keeps the answers for
// each page.
const json* find_field(const json& inspected, const std::string& type, const std::string& field) {
    for (const json& c : inspected["components"]) {
        if (c["type"] != type) continue;
        for (const json& f : c["fields"])
            if (f["name"] == field) return &f;
    }
    return nullptr;
}

TEST(Inspect, EveryKindOfFieldOfAJailGuardReadsAsItsContentSetsIt) {
    auto g = testkit::Game::from_folder(testkit::source_path("content"), R"({"scene": "Scene", "mission": 0})");
    const std::string guard = "Missions/Mission0/Guard";
    const uint64_t feet = live_fixture::id(*g, "Level/Player/Feet");
    // The helper gives 0 for a path it cannot find. Stopping here keeps a missing object from
    // showing up later as a puzzling mismatch in the Target row.
    ASSERT_NE(feet, 0u);
    const json seen = engine::live::inspect_json(g->rt(), *g->find(guard));
    // Builds a reference as the page gets it. The type is added only for components; a transform
    // is told by id and path alone, as in the Target row.
    auto ref = [&](const std::string& path, const char* type) {
        json r = {{"id", live_fixture::id(*g, path)}, {"path", path}};
        if (type) r["type"] = type;
        return r;
    };
    // One row for each kind of field. A row with a null value shows that an unset reference still
    // reports its kind.
    struct Row {
        const char* type;
        const char* field;
        const char* kind;
        json value;
    };
    // The values the template opp_street_enemy and the scene's overrides give the guard.
    const std::vector<Row> rows = {
        {"HealthManager", "HP", "int", 4},
        {"FightingPed", "punchRate", "float", 1.5},
        {"Rigidbody", "is_kinematic", "bool", true},
        {"HealthManager", "EnemyTag", "string", "Hit"},
        {"Collider", "center", "vec3", {0, 0.9, 0}},
        {"Collider", "shape", "enum", "capsule"},
        {"HealthManager", "HealthBar", "component", ref(guard + "/HealthBar/Fill", "Image")},
        {"FightingPed", "Target", "transform", {{"id", feet}, {"path", "Level/Player/Feet"}}},
        {"FightingPed", "effect", "object", nullptr},
        {"FightingPed", "enemycol", "list of component", {ref(guard + "/FistL", "Collider"), ref(guard + "/FistR", "Collider")}},
        {"HealthManager", "gunhitclips", "list of audio clip", {"opp_enemy_hurt", "opp_enemy_down"}},
        {"Animator", "controller", "animator controller", "street_enemy"},
        {"AudioSource", "clip", "audio clip", nullptr},
        {"Collider", "mesh", "mesh", nullptr},
    };
    for (const Row& row : rows) {
        const json* f = find_field(seen, row.type, row.field);
        ASSERT_NE(f, nullptr) << row.type << "." << row.field;
        EXPECT_EQ((*f)["kind"], row.kind) << row.type << "." << row.field;
        // The expected numbers are doubles and are compared exactly. The 0.9 in Collider.center
        // must therefore arrive as 0.9, not as a float widened to 0.89999998.
        EXPECT_EQ((*f)["value"], row.value) << row.type << "." << row.field;
    }
    EXPECT_EQ(seen["path"], guard);
    EXPECT_EQ(seen["tag"], "Enemy");
    EXPECT_EQ(seen["layer_name"], "Enemy");
    // Being inactive does not hide the guard: it is found by path and its fields are read all the
    // same.
    EXPECT_FALSE(seen["active"]) << "the guard waits for its mission";
    EXPECT_EQ(seen["world"]["pos"], json({0, 0, -38}));
    ASSERT_EQ(seen["components"].size(), g->find(guard)->components().size());
    EXPECT_EQ(seen["components"][0]["type"], "Rigidbody") << "components in their order";

    // The guard's rows have no colour, so this kind is read from the Image of its health bar.
    const json fill = engine::live::inspect_json(g->rt(), *g->find(guard + "/HealthBar/Fill"));
    EXPECT_EQ((*find_field(fill, "Image", "color"))["kind"], "colour");
    EXPECT_EQ((*find_field(fill, "Image", "color"))["value"], json({1, 1, 1, 1}));
}

TEST(Inspect, ALongListSendsItsFirstEntriesAndItsLength) {
    std::string mats;
    // Even entries are "glass" and odd ones "brick", so the first two values tell whether the
    // order was kept.
    for (int i = 0; i < 40; ++i) mats += std::string(i ? "," : "") + (i % 2 ? "\"brick\"" : "\"glass\"");
    testkit::Game::Files files = live_fixture::files();
    // Only the main scene is replaced. The fixture's assets stay, since they define the two
    // materials named here.
    files["scenes/Main.json"] = R"({"objects": [{"name": "Wall", "components": [{"type": "MeshRenderer", "materials": [)" + mats + "]}]}]}";
    testkit::Game g(files);
    const json seen = engine::live::inspect_json(g.rt(), *g.find("Wall"));
    const json* f = find_field(seen, "MeshRenderer", "materials");
    ASSERT_NE(f, nullptr);
    // The count is the full length, 40, while the value stops at max_list_entries. A page can tell
    // from the difference that the list was cut.
    EXPECT_EQ((*f)["count"], 40);
    ASSERT_EQ((*f)["value"].size(), engine::live::max_list_entries);
    EXPECT_EQ((*f)["value"][0], "glass");
    EXPECT_EQ((*f)["value"][1], "brick");
}

TEST(Inspect, AnObjectThatSurvivesSceneLoadsSaysSoInItsObjectAndItsInspection) {
    testkit::Game g(live_fixture::files());
    g.find("Canvas")->dont_destroy_on_load();
    EXPECT_EQ(engine::live::object_json(*g.find("Canvas"))["keeps"], true);
    // object_json leaves the key out when it would be false, whereas inspect_json writes it either
    // way. A reader of the first must treat a missing key as false.
    EXPECT_FALSE(engine::live::object_json(*g.find("Box")).contains("keeps"));
    EXPECT_EQ(engine::live::inspect_json(g.rt(), *g.find("Canvas"))["keeps"], true);
    EXPECT_EQ(engine::live::inspect_json(g.rt(), *g.find("Box"))["keeps"], false);
}


// The parameter says whether the hub gets a Pace.
class InspectInEveryMode : public testing::TestWithParam<bool> {};

TEST_P(InspectInEveryMode, AnyPageMayInspectEveryFewFramesUntilItsObjectIsGone) {
    testkit::Game g(live_fixture::files());
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Pace pace(60, 0);  // with it, the autopilot plays and every page watches
    engine::live::Hub hub(g.rt(), net, input, GetParam() ? &pace : nullptr);
    g.rt().set_input(&input);
    // Same order as in a serve: the game's frame first, then the hub, which sends the inspection
    // of that frame.
    auto frame = [&] {
        g.frames(1);
        hub.after_frame();
    };
    hub.opened(1);
    hub.opened(2);  // watches: it may still look
    const uint64_t box = live_fixture::id(g, "Box");
    hub.received(2, R"({"t":"inspect","id":)" + std::to_string(box) + "}", 0);
    // The first answer follows frame 1 and the second comes frames_between later. Seven frames
    // hold exactly two answers only while that interval is 4 to 6, so a change to it needs a new
    // count here.
    for (int i = 0; i < 7; ++i) frame();
    const auto seen = net.named(2, "inspect");
    ASSERT_EQ(seen.size(), 2u) << "at once, then " << engine::live::Inspection::frames_between << " frames later";
    EXPECT_EQ(seen[0]["path"], "Box");
    EXPECT_EQ(seen[1]["f"].get<int64_t>() - seen[0]["f"].get<int64_t>(), engine::live::Inspection::frames_between);
    EXPECT_TRUE(net.named(1, "inspect").empty()) << "only the page that asked";
    EXPECT_TRUE(net.named(2, "error").empty());

    // Two frames follow the destroy but only one more message may come: the selection ends with
    // it. That last message has just the id and "gone", with no path or frame.
    engine::destroy(g.find("Box"));
    frame();
    frame();
    const auto after = net.named(2, "inspect");
    ASSERT_EQ(after.size(), 3u) << "gone is said once";
    EXPECT_EQ(after[2], json({{"t", "inspect"}, {"id", box}, {"gone", true}}));

    // Both messages arrive before a frame runs, so the null replaces the selection before anything
    // was sent for it.
    hub.received(1, R"({"t":"inspect","id":)" + std::to_string(live_fixture::id(g, "Canvas")) + "}", 0);
    hub.received(1, R"({"t":"inspect","id":null})", 0);
    frame();
    EXPECT_TRUE(net.named(1, "inspect").empty()) << "null clears the selection";
    // A path is not accepted in place of an id, and the refusal comes at once, without a frame.
    hub.received(1, R"({"t":"inspect","id":"Box"})", 0);
    EXPECT_EQ(net.named(1, "error").back()["msg"], "'inspect' needs 'id': an object id or null");
}

INSTANTIATE_TEST_SUITE_P(PlayedAndWatched, InspectInEveryMode, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Autopilot" : "Played"; });

}  // namespace

namespace {

// An inspection is normally sent from after_frame(), which a paused run would not reach. The hub
// must therefore answer from received() itself.
TEST(InspectPaused, APausedRunAnswersAnInspectionAtOnce) {
    testkit::Game g(live_fixture::files());
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Pace pace(60, 0);
    engine::live::Hub hub(g.rt(), net, input, &pace);
    hub.opened(1);
    const std::string box = std::to_string(live_fixture::id(g, "Box"));
    hub.received(1, R"({"t":"inspect","id":)" + box + "}", 0);
    EXPECT_TRUE(net.named(1, "inspect").empty()) << "a running one answers after its next frame";
    // Speed 0 pauses the run. The page may ask for it although it only watches, as the hub has a
    // Pace.
    hub.received(1, R"({"t":"speed","x":0})", 0);
    hub.received(1, R"({"t":"inspect","id":)" + box + "}", 0);
    // Exactly one answer: the request made before the pause does not add a second.
    ASSERT_EQ(net.named(1, "inspect").size(), 1u) << "paused, no frame comes to send it after";
    EXPECT_EQ(net.named(1, "inspect")[0]["path"], "Box");
}

}  // namespace
