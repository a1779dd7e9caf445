// What the debug overlays get: the navigation mesh as triangles over the walkable floor (around
// a wall, not through it), an agent's path around that wall to its target, watched fields, all
// only for the page that asks, and the mesh again after a scene load.
#include <gtest/gtest.h>

#include <map>

#include "engine/navigation.h"
#include "engine/scenes.h"
#include "live_fixture.h"
#include "runtime/live/debug_feed.h"
#include "runtime/live/hub.h"

namespace {

using engine::live::json;

// Main is the scene the game starts in. Other holds a single object without components, so after
// loading it there is no agent left to report a path for.
testkit::Game::Files yard_game() {
    return {{"build.json", R"({"scenes": ["Main", "Other"]})"},
            {"scenes/Main.json", testkit::walled_yard},
            {"scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})"}};
}

// Whether the point (x, z) lies on one of the mesh's triangles, seen from above.
bool covered(const json& mesh, float x, float z) {
    // Both lists are flat: verts holds x, y, z in a row for each vertex, and tris holds three
    // vertex numbers for each triangle.
    const json& v = mesh["verts"];
    const json& t = mesh["tris"];
    // Here i is a position in tris, not a vertex number. If t[i] is 4, axis 2 reads v[4 * 3 + 2] =
    // v[14], the z of vertex 4.
    auto at = [&](size_t i, int axis) { return v[t[i].get<size_t>() * 3 + axis].get<float>(); };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product of the edge a to b with the line from a to the point; its sign tells
        // on which side of the edge the point lies. For a = (0, 0), b = (1, 0) and the point (0.5,
        // 1) it is 1 * 1 - 0 * 0.5 = 1.
        auto side = [&](size_t a, size_t b) {
            return (at(b, 0) - at(a, 0)) * (z - at(a, 2)) - (at(b, 2) - at(a, 2)) * (x - at(a, 0));
        };
        const float s0 = side(i, i + 1), s1 = side(i + 1, i + 2), s2 = side(i + 2, i);
        // Inside means the same side of all three edges. Both signs are accepted so that the
        // winding of the triangles does not matter, and a zero lets a point on an edge count as
        // covered.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

TEST(DebugFeed, TheNavMeshIsTheWalkableFloorAroundTheWall) {
    testkit::Game g(yard_game());
    const json mesh = engine::live::navmesh_json(g.rt());
    EXPECT_EQ(mesh["scene"], "Main");
    ASSERT_GT(mesh["tris"].size(), 0u);
    ASSERT_EQ(mesh["tris"].size() % 3, 0u);
    const size_t verts = mesh["verts"].size() / 3;
    // Fatal on failure, because covered() uses these numbers as indices into verts without
    // checking them.
    for (const json& i : mesh["tris"]) ASSERT_LT(i.get<size_t>(), verts);
    for (size_t i = 0; i < verts; ++i) {
        EXPECT_LE(std::abs(mesh["verts"][i * 3].get<float>()), 10.0f);
        EXPECT_NEAR(mesh["verts"][i * 3 + 1].get<float>(), 0.0f, 0.3f) << "on top of the floor";
    }
    struct Spot {
        float x, z;
        bool walkable;
    };
    // The spots on both sides of the wall are open, and so is (0, 8) past its end, while (0, 0)
    // and (0, -5) lie in the wall. The last spot shows that the mesh stops short of the floor's
    // corner.
    for (const Spot& s : std::vector<Spot>{{-5, 0, true}, {5, 3, true}, {0, 8, true}, {0, 0, false}, {0, -5, false}, {9.9f, 9.9f, false}})
        EXPECT_EQ(covered(mesh, s.x, s.z), s.walkable) << "at " << s.x << ", " << s.z;
}

TEST(DebugFeed, AnAgentsPathGoesFromItAroundTheWallToItsTarget) {
    testkit::Game g(yard_game());
    ASSERT_TRUE(g.find("Walker")->get_component<engine::NavMeshAgent>()->set_destination({5, 0, 0}));
    // The agent gets a few frames to have a path and start along it, which is why the path's first
    // point is compared with its present position, not with its starting place.
    g.frames(3);
    const json paths = engine::live::paths_json(g.rt());
    ASSERT_EQ(paths.size(), 1u) << paths.dump();
    EXPECT_EQ(paths[0]["id"], live_fixture::id(g, "Walker"));
    // The target is the exact point that was asked for; the path's own last corner is compared
    // further down with a tolerance of 0.1.
    EXPECT_EQ(paths[0]["target"], json({5, 0, 0}));
    const json& path = paths[0]["path"];
    ASSERT_GE(path.size(), 3u) << "a corner at the wall's end at least";
    const glm::vec3 walker = g.find("Walker")->transform().position();
    EXPECT_NEAR(path[0][0].get<float>(), walker.x, 0.01f);
    EXPECT_NEAR(path[0][2].get<float>(), walker.z, 0.01f);
    EXPECT_NEAR(path.back()[0].get<float>(), 5.0f, 0.1f);
    bool around = false;
    // Index 2 is z. A path straight through the wall would stay near z = 0, so one corner beyond 6
    // on either side proves the detour.
    for (const json& p : path) around = around || std::abs(p[2].get<float>()) > 6.0f;
    EXPECT_TRUE(around) << path.dump();

    g.find("Walker")->get_component<engine::NavMeshAgent>()->set_enabled(false);
    EXPECT_TRUE(engine::live::paths_json(g.rt()).empty()) << "a disabled agent has no path to show";
}


TEST(DebugFeed, OnlyTheAskingPageGetsTheOverlaysAndTheMeshComesAgainAfterALoad) {
    testkit::Game g(yard_game());
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Hub hub(g.rt(), net, input);
    g.rt().set_input(&input);
    // The hub sends after the game has stepped, so a page gets the state of the frame just
    // finished.
    auto frame = [&] {
        g.frames(1);
        hub.after_frame();
    };
    hub.opened(1);
    hub.opened(2);
    hub.received(2, R"({"t":"debug","navmesh":true,"paths":true,"fields":["NavMeshAgent.speed"]})", 0);
    frame();
    frame();
    EXPECT_EQ(net.named(2, "navmesh").size(), 1u) << "once on request";
    ASSERT_EQ(net.named(2, "debug").size(), 2u) << "paths and fields after every frame";
    const json& d = net.sent[2].back();
    // A watched field arrives as object id, the name as asked for, and the value.
    EXPECT_EQ(d["fields"], json::array({json{live_fixture::id(g, "Walker"), "NavMeshAgent.speed", 4}}));
    EXPECT_EQ(net.named(1, "navmesh").size() + net.named(1, "debug").size(), 0u) << "no cost to a page that did not ask";

    engine::scenes::load("Other");
    frame();
    EXPECT_EQ(net.named(2, "navmesh").size(), 2u) << "again after a scene load";
    // The list is sent even when empty, so the page can drop the paths of the scene that is gone.
    EXPECT_EQ(net.sent[2].back()["paths"], json::array());

    hub.received(2, R"({"t":"debug","navmesh":false,"paths":false,"fields":[]})", 0);
    // Counted after the message is handled, so a reply to the message itself would not be mistaken
    // for the frame's update.
    const size_t before = net.sent[2].size();
    frame();
    EXPECT_EQ(net.sent[2].size(), before + 1) << "only the update once everything is off";
}

TEST(DebugFeed, AWatchedFieldOfABaseTypeIsReadOnEveryTypeBuiltOnIt) {
    testkit::Game g(live_fixture::files());
    // The feed is used here without a hub or page: ask() takes the request and returns an empty
    // string when it accepts it, and due() returns the messages to send for the current state.
    engine::live::DebugFeed feed;
    engine::live::Message ask;
    ask.kind = engine::live::Message::Kind::Debug;
    ask.fields = std::vector<std::string>{"Renderer.materials"};
    ASSERT_EQ(feed.ask(ask), "");
    for (int round = 0; round < 2; ++round) {  // the second from what the feed worked out per type
        const auto due = feed.due(g.rt());
        ASSERT_EQ(due.size(), 1u);
        // The entry keeps the name that was asked for, Renderer.materials, although the component
        // found on the box is a MeshRenderer.
        EXPECT_EQ(due[0]["fields"], json::array({json{live_fixture::id(g, "Box"), "Renderer.materials", {"brick", "glass"}}}))
            << "the box's MeshRenderer is a Renderer";
    }
}

TEST(DebugFeed, ABadDebugMessageIsRefusedAndChangesNothing) {
    testkit::Game g(yard_game());
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Hub hub(g.rt(), net, input);
    hub.opened(1);
    // A valid watch is set first, so that the end of the test can tell whether a refused message
    // disturbed it.
    hub.received(1, R"({"t":"debug","fields":["NavMeshAgent.speed"]})", 0);
    struct Case {
        const char* message;
        const char* error;
    };
    // The cases cover a flag of the wrong type, a list of the wrong type, an unknown component
    // type and an unknown field of a known type.
    for (const Case& c : std::vector<Case>{
             {R"({"t":"debug","paths":1})", "'debug' needs 'paths': true or false"},
             {R"({"t":"debug","fields":"NavMeshAgent.speed"})", "'debug' needs 'fields': a list of at most 16 \"Type.field\" names"},
             {R"({"t":"debug","fields":["Nope.speed"]})", "debug: no component type in 'Nope.speed' (expected \"Type.field\")"},
             {R"({"t":"debug","fields":["NavMeshAgent.sped"]})", "debug: component type 'NavMeshAgent' has no field 'sped'"},
         }) {
        hub.received(1, c.message, 0);
        EXPECT_EQ(net.sent[1].back(), json({{"t", "error"}, {"of", "debug"}, {"msg", c.error}})) << c.message;
    }
    g.frames(1);
    hub.after_frame();
    EXPECT_EQ(net.sent[1].back()["fields"][0][1], "NavMeshAgent.speed") << "the earlier watch stands";
}

}  // namespace
