// A recorded run shown frame by frame: its trace is the one `brawl run` writes, a seek in any
// order shows the state a straight run has at that frame, the pages steer the timeline through
// the hub, and a run taken over (from a replay or from the autopilot) records to a scenario that
// replays to the same trace.
#include <gtest/gtest.h>

#include <map>

#include "live_fixture.h"
#include "runtime/live/hub.h"
#include "runtime/live/replay.h"
#include "runtime/live/view.h"

namespace {

using engine::live::json;
using engine::live::Replay;

// Moves about the City: stick turns, a sprint, a kick, a flight.
const char* city_run = R"({"scene": "City", "mission": 0, "seed": 5, "until": 6, "steps": [
    {"at": 0.2, "joystick": [0, 1]},
    {"at": 1.0, "button": "Sprint", "hold": 0.8},
    {"at": 1.5, "joystick": [-0.7, 0.4]},
    {"at": 2.5, "key": "UpArrow", "hold": 0.5},
    {"at": 2.0, "button": "Kick"},
    {"at": 3.2, "joystick": [0.5, -1]},
    {"at": 4.0, "button": "Fly"},
    {"at": 4.5, "joystick": [0, 0]}]})";

std::shared_ptr<engine::Content> game_content() { return engine::Content::load(testkit::source_path("content")); }

// The snapshot without the objects' handles, which differ between two runtimes of one process.
json state(engine::Runtime& rt) {
    json j = engine::live::snapshot_json(rt);
    for (json& o : j["objects"]) {
        // Erasing a key that is not there does nothing, so an object without a parent needs no
        // check.
        o.erase("id");
        o.erase("parent");
    }
    // `cam` is null when no camera is active, and erasing a key from a null value throws.
    if (j["cam"].is_object()) j["cam"].erase("id");
    return j;
}


// The trace can be read right after construction, before any seek, while the frame shown is still
// 0. It must equal, byte for byte, the text a plain run of the same scenario gives.
TEST(LiveReplay, ItsTraceIsTheOneOfARun) {
    const json file = json::parse(city_run);
    testkit::TempDir data, scratch;
    const std::string run_text = testkit::run_scenario_text(testkit::source_path("content"), city_run, data.str());
    Replay replay(game_content(), engine::Scenario::parse(file, "city.json"), file, scratch.str());
    std::string lines;
    for (const std::string& l : replay.trace_lines()) lines += l + "\n";
    EXPECT_EQ(lines, run_text);
    // The scenario runs until 6 s, at 60 frames a second: 6 * 60 = 360.
    EXPECT_EQ(replay.end_frame(), 360);
    EXPECT_EQ(replay.frame(), 0) << "the view starts at the first frame";
}

TEST(LiveReplay, ASeekInAnyOrderShowsTheStateOfAStraightRun) {
    const json file = json::parse(city_run);
    const auto content = game_content();
    // In rising order, because the straight run below can only go forward. The list has each frame
    // that a move in the table ends on; a new move to another frame needs its frame added here.
    const std::vector<int64_t> frames = {30, 100, 170, 171, 250, 360};
    std::map<int64_t, json> straight;
    {
        testkit::TempDir data;
        engine::Session run(content, engine::Scenario::parse(file, "city.json"), data.str(), nullptr);
        run.start();
        for (int64_t f : frames) {
            while (run.runtime().frame_count() < f) run.runtime().frame();
            straight[f] = state(run.runtime());
        }
    }
    // If the scene looked the same at both frames, the comparisons below could pass with the wrong
    // frame shown.
    ASSERT_NE(straight[100]["objects"], straight[250]["objects"]) << "the run moves";
    testkit::TempDir scratch;
    Replay replay(content, engine::Scenario::parse(file, "city.json"), file, scratch.str());
    // `ask` just files the request; the loop's call to `settle` carries it out, and `frame` is
    // what must be shown then.
    struct Move {
        const char* what;
        std::function<void()> ask;
        int64_t frame;  // shown after it
    };
    // The rows depend on their order, since each starts where the one before ended. "one frame
    // back" goes from 171 to 170. The last row starts at 360 but ends at 171: the step back counts
    // from the 172 just asked for, not from the frame on show.
    const std::vector<Move> moves = {
        {"forward", [&] { replay.seek(250); }, 250},
        {"back", [&] { replay.seek(100); }, 100},
        {"back again", [&] { replay.seek(30); }, 30},
        {"forward, several asked: the latest wins", [&] { replay.seek(5); replay.seek(300); replay.seek(171); }, 171},
        {"one frame back", [&] { replay.step_back(); }, 170},
        {"past the end", [&] { replay.seek(100000); }, 360},
        {"a step back from a frame asked for", [&] { replay.seek(172); replay.step_back(); }, 171},
    };
    for (const Move& m : moves) {
        m.ask();
        // `settle` returns true when there was a request to carry out, and false when there was
        // none, as checked after the loop.
        ASSERT_TRUE(replay.settle()) << m.what;
        ASSERT_EQ(replay.frame(), m.frame) << m.what;
        EXPECT_EQ(state(replay.runtime()), straight[m.frame]) << m.what;
    }
    EXPECT_FALSE(replay.settle()) << "nothing asked";
    // The last move left the view at 171 of 360.
    EXPECT_FALSE(replay.at_end());
    replay.seek(360);
    replay.settle();
    // Asked to go on from the last frame, the replay stays there.
    replay.forward();
    EXPECT_EQ(replay.frame(), 360) << "no frame past the end";
}

// The pages steer the timeline: hello announces it, seeks and steps back go to the replay, every
// page gets a snapshot of the frame sought, and the autopilot's and a played run's refusals say why.
TEST(LiveReplay, PagesSteerTheTimelineThroughTheHub) {
    const json file = json::parse(city_run);
    testkit::TempDir scratch;
    Replay replay(game_content(), engine::Scenario::parse(file, "city.json"), file, scratch.str());
    live_fixture::Pages wire;
    engine::live::LiveInput input;
    engine::live::Pace pace(60, 0);
    // Speed 0 is a pause, which a step needs: the same request is refused further down while the
    // speed is 2.
    pace.set_speed(0, 0);
    engine::live::Hub hub(replay.runtime(), wire, input, &pace, &replay);
    hub.opened(1);
    hub.opened(2);
    // The hello is the first message a page gets, sent when it is opened.
    const json hello = wire.sent.at(1).front();
    EXPECT_EQ(hello["replay"], json({{"frames", 360}}));
    EXPECT_EQ(hello["role"], "watch");
    EXPECT_EQ(hello["autopilot"], false);
    EXPECT_EQ(hello["speed"], 0);

    // The pages share one timeline, so the latest request counts, whichever page made it: 200 is
    // replaced by 120, and the step back from there gives 119.
    hub.received(1, R"({"t":"seek","f":200})", 0);
    hub.received(2, R"({"t":"seek","f":120})", 0);
    hub.received(2, R"({"t":"step","back":true})", 0);
    ASSERT_TRUE(replay.settle());
    // The hub is pointed at the replay's runtime after the seek and before `after_frame`, which
    // then sends a snapshot to both pages, not just to the one that asked last.
    hub.follow(replay.runtime());
    hub.after_frame();
    EXPECT_EQ(replay.frame(), 119);
    for (int c : {1, 2}) {
        const json last = wire.sent.at(c).back();
        EXPECT_EQ(last["t"], "snapshot") << "page " << c;
        EXPECT_EQ(last["f"], 119) << "page " << c;
    }
    hub.after_frame();
    EXPECT_EQ(wire.sent.at(1).back()["t"], "u") << "then updates again";

    // From here the requests are made to fail, in the order of `want`. A step back at speed 2
    // gives the first message; at frame 360 the step and the speed of 1 give the second and third;
    // the take-over and the stick give the last two.
    hub.received(1, R"({"t":"speed","x":2})", 0);
    hub.received(1, R"({"t":"step","back":true})", 0);
    hub.received(1, R"({"t":"speed","x":0})", 0);
    hub.received(1, R"({"t":"seek","f":360})", 0);
    // Without this the seek to 360 would still be waiting, and the next two requests would not
    // meet a replay that shows its last frame.
    replay.settle();
    hub.received(1, R"({"t":"step"})", 0);
    hub.received(1, R"({"t":"speed","x":1})", 0);
    hub.received(1, R"({"t":"takeover"})", 0);
    hub.received(1, R"({"t":"stick","x":1,"y":0})", 0);
    std::vector<std::string> errors;
    for (const json& e : wire.named(1, "error")) errors.push_back(e["msg"]);
    const std::vector<std::string> want = {"a step is one frame of a paused run: pause first",
                                           "the replay is at its last frame: seek back first",
                                           "the replay is at its last frame: seek back first",
                                           "this run cannot be taken over",
                                           "a replay plays its file's inputs: take it over to play"};
    EXPECT_EQ(errors, want);
    // A refusal goes to the page that asked. Page 2 made no request that was refused.
    EXPECT_TRUE(wire.named(2, "error").empty());
}

TEST(LiveReplay, SeekAndStepBackAreRefusedOutsideAReplay) {
    testkit::Game g(live_fixture::files());
    live_fixture::Pages wire;
    engine::live::LiveInput input;
    engine::live::Pace pace(60, 0);
    pace.set_speed(0, 0);
    // This hub has a pace but no replay, so its page watches a run. The second hub has neither,
    // and its page plays.
    engine::live::Hub watched(g.rt(), wire, input, &pace);
    watched.opened(1);
    watched.received(1, R"({"t":"seek","f":3})", 0);
    watched.received(1, R"({"t":"step","back":true})", 0);
    engine::live::Hub played(g.rt(), wire, input);
    played.opened(2);
    played.received(2, R"({"t":"seek","f":3})", 0);
    played.received(2, R"({"t":"takeover"})", 0);
    std::vector<std::string> errors;
    for (int c : {1, 2})
        for (const json& e : wire.named(c, "error")) errors.push_back(e["msg"]);
    // Page 1's two errors come first because the loop reads page by page. The take-over is refused
    // for another reason than the seek: the page already has the controls.
    EXPECT_EQ(errors, (std::vector<std::string>{"seek is for a replay (brawl serve --replay)",
                                                "a step back is for a replay (brawl serve --replay)",
                                                "seek is for a replay (brawl serve --replay)",
                                                "nothing to take over: the pages play"}));
}

// The page's inputs after a take-over, by the frame they are read in.
const std::multimap<int64_t, std::string> live_inputs = {
    {3, R"({"t":"stick","x":1,"y":0.5})"},
    {20, R"({"t":"button","name":"Sprint","down":true})"},
    {50, R"({"t":"button","name":"Sprint","down":false})"},
    {60, R"({"t":"key","key":"RightArrow","down":true})"},
    {60, R"({"t":"key","key":"RightArrow","down":false})"},
    {80, R"({"t":"stick","x":-1,"y":0})"},
    {110, R"({"t":"button","name":"Kick","down":true})"},
};

// Runs `frames` frames of a taken-over run through the hub, the live inputs read as scripted.
void play_on(engine::Runtime& rt, engine::live::Hub& hub, int64_t frames) {
    // Frames count from 1 at the take-over, not from the start of the run. `frames` has to reach
    // past 110, the last key in `live_inputs`, or some inputs would not be read.
    for (int64_t f = 1; f <= frames; ++f) {
        auto [from, to] = live_inputs.equal_range(f);
        for (auto it = from; it != to; ++it) hub.received(1, it->second, 1000 + f);
        // The frame runs after its messages are in and before the hub reports on it.
        rt.frame();
        hub.after_frame();
    }
}

// Plays a recording from its first frame in a new session with its own data folder and returns the
// trace. It is finished before the lines are read, as the live runs are, so both traces end in the
// same way.
std::vector<std::string> replayed(const nlohmann::json& recording) {
    testkit::TempDir data;
    engine::Session run(game_content(), engine::Scenario::parse(recording, "recording.json"), data.str(), nullptr, true);
    run.start();
    run.run();
    run.finish();
    return run.trace().lines();
}

// Takes over a replay at frame 150, plays 130 frames from the page and expects the recording to
// join both parts: the file's steps up to the take-over, then the page's inputs.
TEST(LiveReplay, ARunTakenOverRecordsToTheSameTrace) {
    const json file = json::parse(city_run);
    testkit::TempDir scratch;
    std::vector<std::string> live_trace;
    nlohmann::json rec;
    int64_t taken_at = 0;
    {
        Replay replay(game_content(), engine::Scenario::parse(file, "city.json"), file, scratch.str(), true);
        live_fixture::Pages wire;
        engine::live::LiveInput input;
        engine::live::Pace pace(60, 0);
        engine::live::Hub hub(replay.runtime(), wire, input, &pace, &replay);
        // The runtime is asked for when the take-over happens, not when the callback is set, so
        // the input goes to the one shown after the seeks. Until then the file's steps drive the
        // run.
        hub.on_take_over([&] { replay.runtime().set_input(&input); });
        hub.opened(1);
        hub.opened(2);
        // Forward and then back, so the run is taken over from a frame that lies before one
        // already shown.
        for (const char* seek : {R"({"t":"seek","f":250})", R"({"t":"seek","f":150})"}) {
            hub.received(2, seek, 0);
            replay.settle();
            hub.follow(replay.runtime());
        }
        taken_at = replay.frame();
        hub.received(1, R"({"t":"takeover"})", 0);
        // The page that asked gets the controls, and the other is told about it but stays a
        // watcher.
        EXPECT_EQ(wire.named(1, "takeover").at(0), json({{"t", "takeover"}, {"f", 150}, {"role", "control"}}));
        EXPECT_EQ(wire.named(2, "takeover").at(0)["role"], "watch");
        play_on(replay.runtime(), hub, 130);
        hub.received(2, R"({"t":"stick","x":0,"y":1})", 2000);
        EXPECT_EQ(wire.named(2, "error").back()["msg"], "this page watches: its inputs are refused");
        // After the take-over the run is no longer a replay, so a seek gets the answer any other
        // live run gives.
        hub.received(1, R"({"t":"seek","f":10})", 2000);
        EXPECT_EQ(wire.named(1, "error").back()["msg"], "seek is for a replay (brawl serve --replay)");
        replay.session().finish();
        live_trace = replay.session().trace().lines();
        rec = replay.recording(input, replay.frame());
    }
    EXPECT_EQ(taken_at, 150);
    // The file's steps up to 2.5 s ran before the take-over (the key of 2.5 s at frame 150).
    ASSERT_GE(rec["steps"].size(), 6u);
    // Steps are ordered by time: the kick of 2.0 s comes before this key, although the file lists
    // it later. The key starts at 2.5 * 60 = frame 150 and keeps its full hold, which reaches
    // beyond the take-over.
    EXPECT_EQ(rec["steps"][4], nlohmann::json::parse(R"({"at": 2.5, "key": "UpArrow", "hold": 0.5})"));
    // The page's first stick move follows directly, so the file's steps from 3.2 s on are not in
    // the recording.
    EXPECT_EQ(rec["steps"][5]["joystick"], nlohmann::json({1, 0.5}));
    // 150 frames of replay and 130 played by the page.
    EXPECT_EQ(rec["until"], 280.0 / 60);
    const auto again = replayed(rec);
    // Guards against two short traces that match because hardly anything happened.
    ASSERT_GT(live_trace.size(), 100u);
    ASSERT_EQ(again.size(), live_trace.size());
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], live_trace[i]) << "line " << i;
}

// The same check for a run the autopilot began: its steps up to the take-over and the page's
// inputs after it must make one recording.
TEST(LiveReplay, AnAutopilotRunTakenOverRecordsToTheSameTrace) {
    std::vector<std::string> live_trace;
    nlohmann::json rec;
    size_t autopilot_steps = 0;
    {
        live_fixture::PilotedCity city;
        auto& g = city.game;
        auto& pilot = city.pilot;
        live_fixture::Pages wire;
        engine::live::LiveInput input;
        engine::live::Pace pace(60, 0);
        engine::live::Hub hub(g->rt(), wire, input, &pace);
        engine::live::RecordingStart start{nlohmann::json("City"), 0, 9, 60, nlohmann::json::object(), false};
        // The steps are stored in `start` at the moment of the take-over, as they are the part of
        // the run that the page's input does not hold. Then the page's input takes the autopilot's
        // place in the runtime.
        hub.on_take_over([&] {
            start.steps = pilot.recorded_steps();
            g->rt().set_input(&input);
        });
        hub.opened(1);
        g->frames(400);
        hub.received(1, R"({"t":"takeover"})", 0);
        EXPECT_EQ(wire.named(1, "takeover").at(0)["role"], "control");
        EXPECT_EQ(pace.speed(), 1) << "the pace goes back to 1x";
        play_on(g->rt(), hub, 150);
        g->session().finish();
        live_trace = g->lines();
        autopilot_steps = start.steps.size();
        rec = engine::live::recording(start, input, g->rt().frame_count());
    }
    ASSERT_GT(autopilot_steps, 0u) << "the autopilot played before the take-over";
    // The seven messages make five steps: the first stick move, Sprint down and up as one,
    // RightArrow down and up as one, the second stick move, and the kick, which is not released.
    EXPECT_EQ(rec["steps"].size(), autopilot_steps + 5);
    const auto again = replayed(rec);
    ASSERT_EQ(again.size(), live_trace.size());
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], live_trace[i]) << "line " << i;
}

}  // namespace
