// A page changes a field: refused with the reason where it may not, the frame's input where it
// may; and forks a replay with edits, a second run whose divergence, markers and ghosts it is told.
#include <gtest/gtest.h>

#include "autopilot/Moments.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "live_fixture.h"
#include "runtime/live/hub.h"
#include "runtime/live/inspect.h"
#include "runtime/live/replay.h"

namespace {

using engine::live::json;

// Index 0 is left out of the message, so calls without an index also test that a missing one means
// the first component of that type.
json set_message(uint64_t id, const std::string& component, const std::string& field, json value, int index = 0) {
    json m = {{"t", "set"}, {"id", id}, {"component", component}, {"field", field}, {"value", std::move(value)}};
    if (index) m["index"] = index;
    return m;
}

// Page 1 was opened first and holds the controls; page 2 only watches. The refused edits are
// answered at once, while the accepted one waits for the next frame and is confirmed after it.
TEST(LiveEdit, APlayedGameTakesTheControllingPagesEditsAtTheNextFrameAndSaysWhyItRefusesOthers) {
    testkit::Game game{live_fixture::files()};
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Hub hub{game.rt(), net, input};
    game.rt().set_input(&input);
    hub.opened(1);
    hub.opened(2);
    const uint64_t cam = live_fixture::id(game, "Cam"), box = live_fixture::id(game, "Box");
    // The first three cases fail at finding the object, the type and the field. The next two fail
    // on the value's type and on a field that content wires up, and the last two on a component
    // the object does not have. The errors name the object or type concerned, so these texts are
    // part of what the page shows.
    const std::pair<json, std::string> refused[] = {
        {set_message(1, "Camera", "field_of_view", 70), "unknown id 1"},
        {set_message(cam, "Lens", "field_of_view", 70), "unknown component type 'Lens'"},
        {set_message(cam, "Camera", "fov", 70), "'Camera' has no field 'fov'"},
        {set_message(cam, "Camera", "field_of_view", "wide"), "expected a number that fits a float for 'field_of_view' (float)"},
        {set_message(box, "MeshRenderer", "materials", json::array()),
         "'materials' (list of material) is not settable: content wires it up"},
        {set_message(box, "Collider", "radius", 0.75, 2), "'Box' has no Collider at index 2"},
        {set_message(cam, "Collider", "radius", 0.75), "'Cam' has no Collider"},
    };
    for (const auto& [message, why] : refused) {
        hub.received(1, message.dump(), 0);
        EXPECT_EQ(net.sent[1].back(), json({{"t", "error"}, {"of", "set"}, {"id", message["id"]}, {"msg", why}})) << message.dump();
    }
    hub.received(2, set_message(cam, "Camera", "field_of_view", 70).dump(), 0);
    EXPECT_EQ(net.sent[2].back(), json({{"t", "error"}, {"of", "set"}, {"id", cam}, {"msg", "this page watches: its inputs are refused"}}));

    // Index 1 picks the second of the Box's two Colliders, the capsule. Index 2 was refused above
    // because the Box has no third.
    hub.received(1, set_message(box, "Collider", "radius", 0.75, 1).dump(), 0);
    auto* capsule = game.find("Box")->get_components<engine::Collider>()[1];
    EXPECT_FLOAT_EQ(capsule->radius, 0.25f) << "not before the next frame's input stage";
    game.frames(1);
    hub.after_frame();
    EXPECT_FLOAT_EQ(capsule->radius, 0.75f);
    // The confirmation carries the frame in which the edit was applied, here the first one.
    EXPECT_EQ(net.named(1, "set"), std::vector<json>{json({{"t", "set"}, {"ok", true}, {"f", 1}})});
    const json steps = input.steps(1, 60);
    ASSERT_EQ(steps.size(), 1u);
    // The accepted edit becomes a recorded input step: frame 1 at 60 frames a second is 1/60 s.
    // The object is named by its path rather than by the id the page sent. The text compare also
    // fixes the number's full precision; keys come out in alphabetical order.
    EXPECT_EQ(steps[0].dump(), R"({"at":0.016666666666666666,"set":{"component":"Collider","field":"radius","index":1,"path":"Box","value":0.75}})");
}

TEST(LiveEdit, TheInspectorSaysWhichFieldsAPageMaySetAndAnEnumsNames) {
    testkit::Game game{live_fixture::files()};
    const json box = engine::live::inspect_json(game.rt(), *game.find("Box"));
    // The Box has two Colliders, and emplace keeps the first entry for a name, so the fields
    // checked below are those of the first one.
    std::map<std::string, json> collider;
    for (const json& c : box["components"])
        if (c["type"] == "Collider")
            for (const json& f : c["fields"]) collider.emplace(f["name"], f);
    EXPECT_EQ(collider["shape"]["settable"], true);
    EXPECT_EQ(collider["shape"]["options"], json({"box", "sphere", "capsule", "mesh", "plane"}));
    EXPECT_EQ(collider["radius"]["settable"], true);
    // Options are given for the enum field but must be absent from a plain number.
    EXPECT_FALSE(collider["radius"].contains("options"));
    EXPECT_EQ(collider["center"]["settable"], true);
    // The mesh is an asset reference wired up by content, so the inspector must mark it the way
    // the edit check would treat it.
    EXPECT_EQ(collider["mesh"]["settable"], false);
}

TEST(LiveEdit, UnderTheAutopilotAnyPageEditsAndAReplayChangesOnlyByAFork) {
    testkit::Game game{live_fixture::files()};
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Pace pace(60, 0);
    // The hub gets a Pace here but no replay: edits are taken as in a live game, and the fork
    // message below has nothing to work on.
    engine::live::Hub hub{game.rt(), net, input, &pace};
    game.rt().set_input(&input);
    hub.opened(1);
    hub.received(1, set_message(live_fixture::id(game, "Cam"), "Camera", "field_of_view", 70).dump(), 0);
    game.frames(1);
    hub.after_frame();
    EXPECT_EQ(game.find("Cam")->get_component<engine::Camera>()->field_of_view, 70.0f);
    EXPECT_TRUE(net.named(1, "error").empty());
    hub.received(1, R"({"t":"fork","f":1,"edits":[{"id":1,"component":"Camera","field":"far_clip","value":5}]})", 0);
    // The answer is about the lack of a replay, although the edit's id 1 is unknown in this game
    // too, so that check comes before the edits are looked up.
    EXPECT_EQ(net.sent[1].back(), json({{"t", "error"}, {"of", "fork"}, {"msg", "a fork is of a replay (brawl serve --replay)"}}));
}

// At 60 frames a second the run ends at frame 4 * 60 = 240, and the steps fall on frames 12, 60
// and 150. The tests' frame numbers are chosen against these.
const char* city_run = R"({"scene": "City", "mission": 0, "seed": 5, "until": 4, "steps": [
    {"at": 0.2, "joystick": [0.6, 1]}, {"at": 1.0, "button": "Sprint", "hold": 0.8}, {"at": 2.5, "joystick": [-0.7, 0.4]}]})";

// The frame of the first line where two traces differ.
std::optional<int64_t> first_different_frame(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Runs to the end of the longer trace, so when one is the beginning of the other, the first
    // extra line counts as the difference. With 3 lines against 5 and the first 3 equal, the
    // result is the frame of the fourth line. Equal traces give nullopt.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        const std::string& line = i < a.size() ? a[i] : b[i];
        return json::parse(line)["f"].get<int64_t>();
    }
    return std::nullopt;
}

// The fork is checked twice: by what the pages are told while the replay is open, and at the end
// by running its recording as a session of its own and comparing that trace with the replay's.
// Both must give the same frame of divergence.
TEST(LiveFork, AForkOfAReplayIsTheFileWithItsEditsSimulatedAndShownAsGhosts) {
    const json file = json::parse(city_run);
    testkit::TempDir scratch, data;
    const auto content = engine::Content::load(testkit::source_path("content"));
    std::vector<std::string> base;
    json rec;
    int64_t diverge = -1;
    {
        engine::live::Replay replay(content, engine::Scenario::parse(file, "city.json"), file, scratch.str());
        // Set before the first fork, whose announcement is expected to carry markers.
        replay.mark_forks_with(autopilot::timeline_markers, autopilot::Moments::reads());
        // Copied out of the replay, because the comparison at the end happens after the inner
        // block has destroyed it.
        base = replay.trace_lines();
        live_fixture::Pages wire;
        engine::live::LiveInput input;
        engine::live::Pace pace(60, 0);
        engine::live::Hub hub(replay.runtime(), wire, input, &pace, &replay);
        hub.opened(1);
        hub.opened(2);
        hub.received(1, R"({"t":"seek","f":150})", 0);
        replay.settle();
        // The hub is handed the replay's current runtime once the seek has settled, before it
        // reports a frame. The same three calls follow each later change of what is shown.
        hub.follow(replay.runtime());
        hub.after_frame();
        // Looked up after the seek, in the runtime now shown, since the edits below address the
        // hero by this id.
        const uint64_t hero = engine::live::id_of(*replay.runtime().find_with_tag("Player"));
        const json edit = {{"id", hero}, {"component", "HeroController"}, {"field", "turnSpeed"}, {"value", 2000}};

        hub.received(1, set_message(hero, "HeroController", "turnSpeed", 2000).dump(), 0);
        EXPECT_EQ(wire.sent[1].back(), json({{"t", "error"}, {"of", "set"}, {"id", hero}, {"msg", "a replay changes by a fork: fork here"}}));
        // Sent by page 2, which does not hold the controls: a fork is open to watching pages as
        // well, and both pages get the same announcement.
        hub.received(2, json({{"t", "fork"}, {"f", 60}, {"edits", {edit}}}).dump(), 0);
        const json told = wire.sent[1].back();
        ASSERT_EQ(told["t"], "fork") << told.dump();
        EXPECT_EQ(wire.sent[2].back(), told) << "every page is told";
        EXPECT_EQ(told["f"], 60);
        ASSERT_TRUE(told["diverge"].is_number()) << "a hero who turns faster runs another way";
        diverge = told["diverge"];
        // The edited frame is still equal in both runs; the new turn speed can show from frame 61
        // at the earliest.
        EXPECT_GT(diverge, 60) << "frame 60 itself is the replay's";
        ASSERT_FALSE(told["markers"].empty());
        EXPECT_EQ(told["markers"][0][1], "scene");
        replay.settle();
        hub.follow(replay.runtime());
        hub.after_frame();
        const json shown = wire.sent[1].back();
        EXPECT_EQ(shown["t"], "snapshot");
        EXPECT_EQ(shown["f"], 150) << "the view is back at the frame it showed";
        ASSERT_TRUE(shown.contains("ghost_new")) << "the fork's hero moved";
        // Some ghost stands elsewhere than its object in the replay: the hero, turning faster.
        std::map<uint64_t, std::string> paths;
        // ghost_new introduces a ghost with its id and path, while ghost carries just the id and
        // the pose. The map joins them, so that a ghost can be matched with the replay's object by
        // path.
        for (const json& g : shown["ghost_new"]) paths[g["id"]] = g["path"];
        bool elsewhere = false;
        for (const json& g : shown["ghost"]) {
            engine::GameObject* obj = replay.runtime().find_by_path(paths[g[0]]);
            const glm::vec3 p(g[1].get<float>(), g[2].get<float>(), g[3].get<float>());
            // The object may be missing from the replay, hence the null check. The 0.05 margin
            // keeps tiny differences in position from counting as another place.
            elsewhere = elsewhere || (obj && glm::distance(p, obj->transform().position()) > 0.05f);
    }
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(shown["ghost"].size(), shown["ghost_new"].size());
    // One id, three position numbers and four for the rotation quaternion make 8.
    EXPECT_EQ(shown["ghost"][0].size(), 8u) << "id, position, rotation";

    // Taken while the first fork stands. The next fork replaces it and the clear after that
    // removes it, so a later recording would not hold the turnSpeed edit.
    rec = replay.recording(input, replay.end_frame());

    const json same = {{"id", hero}, {"component", "HeroController"}, {"field", "flySpeed"}, {"value", 99}};  // the hero never flies here
    hub.received(1, json({{"t", "fork"}, {"f", 200}, {"edits", {same}}}).dump(), 0);
    // An edit that has no effect on the run gives a null divergence rather than a frame number.
    EXPECT_TRUE(wire.sent[1].back()["diverge"].is_null()) << wire.sent[1].back().dump();
    hub.received(1, R"({"t":"fork","clear":true})", 0);
    EXPECT_EQ(wire.sent[1].back(), json({{"t", "fork"}, {"ok", true}, {"clear", true}}));
    replay.settle();
    hub.follow(replay.runtime());
    hub.after_frame();
    EXPECT_EQ(wire.sent[1].back()["t"], "snapshot");
    EXPECT_FALSE(wire.sent[1].back().contains("ghost"));
    // Frame 240 is the last one, so 241 is the smallest frame that must be refused.
    hub.received(1, json({{"t", "fork"}, {"f", 241}, {"edits", {edit}}}).dump(), 0);
    EXPECT_EQ(wire.sent[1].back(), json({{"t", "error"}, {"of", "fork"}, {"msg", "the fork's frame is past the replay's last frame, 240"}}));
    }
    // The recording of a forked replay is the fork's scenario: run, it differs where the fork did.
    engine::Session again(content, engine::Scenario::parse(rec, "fork.json"), data.str(), nullptr, true);
    again.start();
    again.run();
    again.finish();
    // The trace lines of the fresh session must first leave the replay's at the very frame
    // announced for the fork, which shows that the recording holds the edit at the right time.
    EXPECT_EQ(first_different_frame(base, again.trace().lines()), diverge);
}

// Up to the fork's frame the fork builds only its markers' lines; from there on its trace is the
// whole run's. An edit that changes nothing leaves no difference, no ghosts and the replay's
// markers, wherever the fork is made.
TEST(LiveFork, AForkThatChangesNothingDiffersNowhereAndHasTheReplaysMarkers) {
    const json file = json::parse(R"({"scene": "City", "mission": 0, "seed": 5, "until": 6, "steps": [
        {"at": 0.2, "joystick": [0.6, 1]}, {"at": 1.0, "button": "Sprint", "hold": 0.8}, {"at": 2.5, "button": "Kick"},
        {"at": 3.0, "joystick": [-0.7, 0.4]}, {"at": 4.0, "button": "Fly"}]})");
    testkit::TempDir scratch;
    const auto content = engine::Content::load(testkit::source_path("content"));
    engine::live::Replay replay(content, engine::Scenario::parse(file, "city.json"), file, scratch.str());
    replay.mark_forks_with(autopilot::timeline_markers, autopilot::Moments::reads());
    // The expected markers are worked out from the replay's complete trace, with a fresh set of
    // markers, as the measure for each fork below.
    const json markers = engine::live::RunLog(replay.trace_lines(), autopilot::timeline_markers()).summary()["markers"];
    ASSERT_FALSE(markers.empty());
    // The hero comes a few frames after the scene's first one.
    int64_t first = 0;
    // Steps the replay until the hero exists, because its path is needed for the edit and a fork
    // before that frame would have no hero to change.
    for (; !replay.runtime().find_with_tag("Player"); ++first) replay.forward();
    const std::string hero = replay.runtime().find_with_tag("Player")->path();
    // The frames cover the hero's first one and the one after it, one in the middle that follows
    // the kick at 2.5 s (frame 150), and the last two of the run. The last frame itself is still a
    // valid place to fork.
    for (const int64_t frame : {first, first + 1, int64_t{170}, replay.end_frame() - 1, replay.end_frame()}) {
        engine::ScenarioStep same;
        // The step is built directly instead of through a page's message. It returns an empty
        // string on success and fills in same. The value 10 must equal the hero's turnSpeed in the
        // content, otherwise the edit would change the run and the checks below would fail.
        ASSERT_EQ(engine::ScenarioStep::set(0, hero, "HeroController", 0, "turnSpeed", 10, same), "");
        const engine::live::ForkRun& fork = replay.fork(frame, {same});
        EXPECT_EQ(fork.diverge(), std::nullopt) << "forked at " << frame;
        EXPECT_EQ(json(fork.markers()), markers) << "forked at " << frame;
        EXPECT_TRUE(fork.tracks().empty()) << "runs that never part have no ghosts; forked at " << frame;
    }
}

}  // namespace
