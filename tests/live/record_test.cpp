// A live session driven by the page's messages (its inputs and an edit of a field), recorded as a
// scenario, replays to the same trace.
#include <gtest/gtest.h>

#include <map>

#include "live_fixture.h"
#include "runtime/live/hub.h"
#include "runtime/ui_hit.h"

namespace {

using engine::live::json;


// Plays a live session through the hub, turns its inputs into a scenario, runs that in a new
// session and compares the two traces line by line.
TEST(LiveRecording, ReplaysToTheSameTrace) {
    const std::string start = R"({"scene": "City", "mission": 0, "seed": 5})";
    // Frame -> the page's messages read in that frame's input stage.
    std::multimap<int, std::string> script = {
        {10, R"({"t":"stick","x":0,"y":1})"},
        {60, R"({"t":"stick","x":-0.5,"y":0.25})"},
        {70, R"({"t":"button","name":"Sprint","down":true})"},
        {100, R"({"t":"button","name":"Sprint","down":false})"},
        {110, R"({"t":"stick","x":0,"y":0})"},
        // Down and up within one frame: held for that frame, as a tap.
        {120, R"({"t":"key","key":"RightArrow","down":true})"},
        {120, R"({"t":"key","key":"RightArrow","down":false})"},
        {130, R"({"t":"key","key":"UpArrow","down":true})"},
        {140, R"({"t":"button","name":"Kick","down":true})"},
        {141, R"({"t":"button","name":"Kick","down":false})"},
        {160, R"({"t":"key","key":"UpArrow","down":false})"},
        {170, R"({"t":"button","name":"Fly","down":true})"},
        {170, R"({"t":"button","name":"Fly","down":false})"},
    };
    // Declared outside the block because they outlive the live game, which is destroyed before the
    // replay starts.
    std::vector<std::string> live_trace;
    json rec;
    const glm::vec2 wide{1560, 720};
    glm::vec2 at{0.0f};
    engine::GameObject* hero = nullptr;
    std::string hero_path;
    {
        auto g = testkit::Game::from_folder(testkit::source_path("content"), start);
        live_fixture::Pages net;
        engine::live::LiveInput input;
        g->rt().set_input(&input);
        engine::live::Hub hub(g->rt(), net, input);
        hub.opened(1);
        for (int f = 1; f <= 180; ++f) {
            auto [from, to] = script.equal_range(f);
            // Messages are handed over before the frame runs, so frame f is the one that reads
            // them.
            for (auto it = from; it != to; ++it) hub.received(1, it->second, f);
            if (f == 125) {
                hero = g->rt().find_with_tag("Player");
                // The path is kept for the check of the recording: the page addresses the hero by
                // id, but a step names it by path, which still holds in another runtime.
                hero_path = hero->path();
                hub.received(1, json({{"t", "set"}, {"id", engine::live::id_of(*hero)}, {"component", "HeroController"},
                                      {"field", "turnSpeed"}, {"value", 30}}).dump(), f);
            }
            g->frames(1);
            hub.after_frame();
        }
        // Taps on the pause button at a point of a wide page's screen, as a finger does, then by its
        // id, as a key does.
        engine::GameObject* pause = g->find("Level/Canvas/PauseBtn");
        ASSERT_TRUE(pause);
        // The point is worked out for a screen of 1560 by 720. The tap therefore carries that size
        // along with x and y, or it would be looked up in the layout of another screen and could
        // miss the button.
        at = engine::screen_rect(*pause, wide).centre();
        ASSERT_NE(at, engine::screen_rect(*pause).centre()) << "the wide screen moves the button";
        hub.received(1, json({{"t", "tap"}, {"x", at.x}, {"y", at.y}, {"w", wide.x}, {"h", wide.y}}).dump(), 200);
        // 180 frames have run, so frame 181 reads the tap. Ten frames later the count is 190, and
        // the tap by id falls in frame 191.
        g->frames(10);
        hub.received(1, R"({"t":"tap","id":)" + std::to_string(engine::live::id_of(*pause)) + "}", 201);
        g->frames(30);
        hub.after_frame();
        engine::Component* controller = hero->get_component_by_name("HeroController");
        EXPECT_EQ(*static_cast<float*>(controller->type().find_field("turnSpeed")->address(*controller)), 30.0f);
        EXPECT_EQ(net.named(1, "set"), std::vector<json>{json({{"t", "set"}, {"ok", true}, {"f", 125}})});
        // The session is finished before its lines are read, so that the trace also has what
        // finishing writes, as the replay's does below.
        g->session().finish();
        live_trace = g->lines();
        // The scene, mission and seed repeat those in `start`; a replay from other values would
        // begin in another state. The 60 is the rate that turns frames into the seconds of the
        // steps.
        rec = engine::live::recording({json(std::string("City")), 0, 5, 60, json::object(), false}, input, g->rt().frame_count());
    }
    ASSERT_GE(rec["steps"].size(), 6u) << rec.dump();
    // Pressed at frame 70 and released at frame 100: one step that begins at 70/60 s and holds for
    // 30 frames, half a second.
    EXPECT_EQ(rec["steps"][2], json({{"at", 70.0 / 60}, {"button", "Sprint"}, {"hold", 30.0 / 60}}));
    // Pressed and released at frame 120, yet the hold is one frame and not zero, so the replay
    // sees the key down as the live run did.
    EXPECT_EQ(rec["steps"][4], json({{"at", 2.0}, {"hold", 1.0 / 60}, {"key", "RightArrow"}}));
    const json& steps = rec["steps"];
    const json set = {{"at", 125.0 / 60},
                      {"set", {{"component", "HeroController"}, {"field", "turnSpeed"}, {"path", hero_path}, {"value", 30}}}};
    EXPECT_NE(std::find(steps.begin(), steps.end(), set), steps.end()) << "the page's edit is a step of the recording";
    // The taps came last, so they are the last two steps: by point with its screen, then by id.
    const json& point_tap = steps[steps.size() - 2];
    EXPECT_EQ(point_tap["at"], 181.0 / 60);
    EXPECT_EQ(point_tap["tap"], json({at.x, at.y}));
    EXPECT_EQ(point_tap["screen"], json({wide.x, wide.y}));
    // The id has become the button's path, and no screen is stored because no point has to be
    // looked up.
    EXPECT_EQ(steps.back(), json({{"at", 191.0 / 60}, {"tap", "Level/Canvas/PauseBtn"}}));

    testkit::TempDir data;
    auto content = engine::Content::load(testkit::source_path("content"));
    engine::Session replay(content, engine::Scenario::parse(rec, "recording.json"), data.str(), nullptr, true);
    replay.start();
    replay.run();
    replay.finish();
    const auto& replayed = replay.trace().lines();
    // Equal lengths first: the loop below uses one index for both lists.
    ASSERT_EQ(replayed.size(), live_trace.size());
    for (size_t i = 0; i < replayed.size(); ++i) ASSERT_EQ(replayed[i], live_trace[i]) << "line " << i;
    size_t anim_lines = 0;
    for (auto& l : live_trace) anim_lines += l.find("\"ev\":\"anim\"") != std::string::npos;
    // Two runs in which nothing moved would match as well, so the trace must hold animation lines
    // for the comparison to mean something.
    EXPECT_GT(anim_lines, 0u) << "the inputs moved the hero";
}

}  // namespace
