// The pages of a serve: roles, refusals, limits, events, and one write in flight per page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/audio.h"
#include "engine/app.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "live_fixture.h"
#include "runtime/live/hub.h"

namespace {

using engine::live::json;


// Plays the pages' side against a Hub over a small in-memory game and checks what each connection
// is sent. A test passes message text to received() with a page number and a time in seconds,
// steps the game, then reads the parsed messages in net.sent. The hub is built from the game, the
// transport and the input, so those three are declared before it and outlive it. frame() runs the
// game first and after_frame() second, so that updates and waiting pongs carry the number of the
// frame just run.
struct Served {
    testkit::Game game{live_fixture::files()};
    live_fixture::Pages net;
    engine::live::LiveInput input;
    engine::live::Hub hub{game.rt(), net, input};
    Served() { game.rt().set_input(&input); }
    void frame() {
        game.frames(1);
        hub.after_frame();
    }
};

// Page 1 opens first and gets control; pages 2 and 3 watch. When page 1 closes, control goes to
// page 2, the longest watcher, and page 3 is told nothing: its messages still end at the snapshot.
TEST(LiveHub, TheFirstPageControlsAndTheLongestWatcherTakesOver) {
    Served s;
    for (int c : {1, 2, 3}) s.hub.opened(c);
    EXPECT_EQ(s.net.sent[1][0], json({{"t", "hello"}, {"v", 1}, {"role", "control"}, {"fps", 60}, {"ref", {1280, 720}}}));
    EXPECT_EQ(s.net.sent[2][0]["role"], "watch");
    EXPECT_EQ(s.net.sent[2][1]["t"], "snapshot");
    s.hub.received(2, R"({"t":"stick","x":1,"y":0})", 0);
    EXPECT_EQ(s.net.sent[2].back(), json({{"t", "error"}, {"of", "stick"}, {"msg", "this page watches: its inputs are refused"}}));
    // A ping is no input: a watching page is answered at once.
    s.hub.received(2, R"({"t":"ping","n":1})", 0);
    // No frame has run yet, so the pong carries frame 0 and cannot have waited for one.
    EXPECT_EQ(s.net.sent[2].back(), json({{"t", "pong"}, {"n", 1}, {"f", 0}}));
    s.hub.closed(1);
    EXPECT_EQ(s.net.sent[2].back(), json({{"t", "role"}, {"role", "control"}}));
    EXPECT_EQ(s.net.names(3), (std::vector<std::string>{"hello", "snapshot"}));
}

// Changes made while a page is busy are merged, not queued. The label becomes "a" in frame 1 and
// "b" in frame 2 without a message; once the write is done, frame 3 brings a single update.
TEST(LiveHub, APageGetsAnUpdateOnlyWhenItsLastWriteIsDone) {
    Served s;
    s.hub.opened(1);
    s.net.busy[1] = true;
    auto* label = s.game.find("Canvas/Label")->get_component<engine::Text>();
    label->set_text("a");
    s.frame();
    label->set_text("b");
    s.frame();
    EXPECT_EQ(s.net.names(1), (std::vector<std::string>{"hello", "snapshot"}));
    s.net.busy[1] = false;
    s.frame();
    ASSERT_EQ(s.net.sent[1].size(), 3u);
    EXPECT_EQ(s.net.sent[1][2]["f"], 3);
    // The value is a list of [id, text] pairs, here with one pair. "a" is missing because "b"
    // replaced it before the page could take an update.
    EXPECT_EQ(s.net.sent[1][2]["text"], json::array({json{live_fixture::id(s.game, "Canvas/Label"), "b"}}));
}

// Messages from the playing page wait for the frame: tap, key and ping are received before it,
// take effect in it, and the pong follows it.
TEST(LiveHub, InputsReachTheFrameAndPingsAreAnsweredAfterIt) {
    Served s;
    s.hub.opened(1);
    s.hub.received(1, R"({"t":"tap","id":)" + std::to_string(live_fixture::id(s.game, "Canvas/Go")) + "}", 0);
    s.hub.received(1, R"({"t":"ping","n":7})", 0);
    s.hub.received(1, R"({"t":"key","key":"Space","down":true})", 0);
    s.frame();
    // The fixture sets play_on_awake to false, so the particles can only be playing because Go's
    // on_click called ParticleSystem.Play on Box.
    EXPECT_TRUE(s.game.find("Box")->get_component<engine::ParticleSystem>()->is_playing()) << "the tap ran the button's binding";
    EXPECT_TRUE(s.game.rt().input_state().held[static_cast<size_t>(engine::input::Key::Space)]);
    // Index 2 comes right after hello and snapshot, so the pong goes out ahead of any update. Its
    // f is 1, the frame that applied the inputs.
    EXPECT_EQ(s.net.sent[1][2], json({{"t", "pong"}, {"n", 7}, {"f", 1}}));
    s.frame();
    EXPECT_TRUE(s.game.rt().input_state().held[static_cast<size_t>(engine::input::Key::Space)]) << "held until let go";
    s.hub.received(1, R"({"t":"key","key":"Space","down":false})", 0);
    s.frame();
    EXPECT_FALSE(s.game.rt().input_state().held[static_cast<size_t>(engine::input::Key::Space)]);
    EXPECT_TRUE(s.game.rt().input_state().up[static_cast<size_t>(engine::input::Key::Space)]);

    // Down and up read in one frame: held for that frame, let go at the next, as a one-frame tap.
    s.hub.received(1, R"({"t":"key","key":"A","down":true})", 0);
    s.hub.received(1, R"({"t":"key","key":"A","down":false})", 0);
    s.hub.received(1, R"({"t":"button","name":"Fly","down":true})", 0);
    s.hub.received(1, R"({"t":"button","name":"Fly","down":false})", 0);
    // Without the delay of the release, the two messages would cancel out and the game would miss
    // the press. This frame sees down and held, the next one sees up.
    s.frame();
    EXPECT_TRUE(engine::input::get_key(engine::input::Key::A));
    EXPECT_TRUE(engine::input::get_key_down(engine::input::Key::A));
    EXPECT_TRUE(engine::input::get_button_down("Fly"));
    EXPECT_TRUE(engine::input::get_button("Fly"));
    s.frame();
    EXPECT_FALSE(engine::input::get_key(engine::input::Key::A));
    EXPECT_TRUE(engine::input::get_key_up(engine::input::Key::A));
    EXPECT_FALSE(engine::input::get_button("Fly"));
}

TEST(LiveHub, AFloodOrARunOfRefusalsClosesThePage) {
    Served s;
    s.hub.opened(1);
    s.hub.opened(2);
    // Message i arrives at 10 + i * 0.004, so the extra one at 10.9 still falls within a second of
    // the first. With a limit above 226 this loop would run past 10.9 and the time would go
    // backwards.
    for (int i = 0; i < engine::live::Hub::max_messages_per_second; ++i) s.hub.received(1, R"({"t":"ping","n":1})", 10.0 + i * 0.004);
    EXPECT_FALSE(s.net.closed[1]);
    s.hub.received(1, R"({"t":"ping","n":1})", 10.9);
    EXPECT_TRUE(s.net.closed[1]);
    EXPECT_EQ(s.net.sent[1].back()["t"], "error");

    // One refusal per second keeps the message rate low, so that only the run of refusals can
    // close page 2. The loop stops one short of the limit and the message at 30 completes the run.
    for (int i = 0; i < engine::live::Hub::max_refusals_in_a_row - 1; ++i) s.hub.received(2, "nope", i);
    EXPECT_FALSE(s.net.closed[2]) << "refusals are counted, not yet closing";
    s.hub.received(2, "nope", 30);
    EXPECT_TRUE(s.net.closed[2]);
    EXPECT_NE(s.net.sent[2].back()["msg"].get<std::string>().find("refusals in a row"), std::string::npos);
}

// An `error` says which request it refuses: its `t`, and its `n` or `id` where it has one; a
// text that is no message with a name is refused naming none.
TEST(LiveHub, ARefusalNamesTheRequestItRefuses) {
    Served s;
    s.hub.opened(1);
    s.hub.opened(2);
    const uint64_t box = live_fixture::id(s.game, "Box");
    // Left open after "value": so that each case appends its own value and the closing brace.
    const std::string set = R"({"t":"set","id":)" + std::to_string(box) + R"(,"component":"Collider","field":"radius","value":)";
    struct Case {
        int page;
        std::string message;
        json names;  // beside "t" and "msg"
    };
    // Only usable parts are echoed: a ping whose n is "one" gets no n back, and an inspect with
    // the id "Box" gets no id. Without a string as t nothing is echoed, not even a valid n. Page 2
    // sends an acceptable radius and is refused for watching.
    for (const Case& c : std::vector<Case>{
             {1, "nope", json::object()},
             {1, R"([1,2])", json::object()},
             {1, R"({"t":7,"n":2})", json::object()},
             {1, R"({"t":"jump","n":4})", {{"of", "jump"}, {"n", 4}}},
             {1, R"({"t":"ping","n":"one"})", {{"of", "ping"}}},
             {1, R"({"t":"tap","id":123456})", {{"of", "tap"}, {"id", 123456}}},
             {1, R"({"t":"inspect","id":"Box"})", {{"of", "inspect"}}},
             {1, set + R"("wide"})", {{"of", "set"}, {"id", box}}},
             {2, set + "0.5}", {{"of", "set"}, {"id", box}}},
             {1, R"({"t":"fork","f":3,"edits":[]})", {{"of", "fork"}}},
             {1, R"({"t":"seek","f":3})", {{"of", "seek"}}},
         }) {
        s.hub.received(c.page, c.message, 0);
        // This is a copy, so erasing t and msg leaves the sent message whole. What remains must
        // equal the expected names exactly, and a stray extra key fails too.
        json error = s.net.sent[c.page].back();
        ASSERT_EQ(error["t"], "error") << c.message;
        EXPECT_TRUE(error["msg"].is_string()) << c.message;
        error.erase("t");
        error.erase("msg");
        EXPECT_EQ(error, c.names) << c.message;
    }
}

TEST(LiveHub, ARefusalRunEndsWithAnAcceptedMessage) {
    Served s;
    s.hub.opened(1);
    // Each round stops one refusal short of the limit before its ping. If the ping did not reset
    // the count, the first refusal of the second round would already close the page.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < engine::live::Hub::max_refusals_in_a_row - 1; ++i) s.hub.received(1, "nope", round * 2 + i * 0.01);
        s.hub.received(1, R"({"t":"ping","n":1})", round * 2 + 0.5);
    }
    EXPECT_FALSE(s.net.closed[1]);
}

TEST(LiveHub, SoundsAndAddressesAreBoundedEventsOfTheNextUpdate) {
    Served s;
    s.hub.opened(1);
    s.net.busy[1] = true;
    auto clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"punch_hit", 0.5f});
    // The x position numbers the sounds. Of 70, the first one kept stands at x = 6, so sounds 0 to
    // 5 were dropped and 64 remain.
    for (int i = 0; i < 70; ++i) engine::audio::play_clip_at_point(clip, {static_cast<float>(i), 1, 2}, 0.5f);
    engine::app::open_url("https://example.com/rate");
    // The page is busy, so this frame's events have to wait; the frame after the write is done
    // must still deliver them.
    s.frame();
    s.net.busy[1] = false;
    s.frame();
    const json& u = s.net.sent[1].back();
    ASSERT_EQ(u["sound"].size(), engine::live::Hub::max_events) << u.dump();
    EXPECT_EQ(u["sound"][0], json({{"id", 0}, {"clip", "punch_hit"}, {"pos", {6, 1, 2}}, {"vol", 0.5}, {"loop", false}}))
        << "the oldest are dropped";
    EXPECT_EQ(u["url"], json::array({"https://example.com/rate"}));
    s.frame();
    EXPECT_FALSE(s.net.sent[1].back().contains("sound")) << "events are sent once";
}

// Answers queue on a page's socket up to a bound and the rest are dropped; a page that lets as
// many more drop in a row reads nothing and is closed, with the reason.
TEST(LiveHub, AnswersToAPageThatDoesNotReadAreBoundedAndItIsClosed) {
    const size_t bound = engine::live::Hub::max_waiting_answers;
    // Serves as both the ping's number and its clock: at n * 0.01 seconds the pings come 100 to
    // the second, which keeps the flood limit out of this test.
    int n = 0;
    auto pings = [&](Served& s, int count) {
        for (int i = 0; i < count; ++i, ++n) s.hub.received(1, R"({"t":"ping","n":)" + std::to_string(n) + "}", n * 0.01);
        s.frame();
    };
    {
        Served slow;
        slow.hub.opened(1);
        slow.net.busy[1] = true;
        // Two rounds make 100 pings, which must fill the queue yet drop fewer than the bound;
        // three rounds make 150, which must drop at least the bound. Both hold only for a bound of
        // 51 to 75, so changing it means changing these counts.
        pings(slow, 50);
        pings(slow, 50);
        const auto pongs = slow.net.named(1, "pong");
        ASSERT_EQ(pongs.size(), bound) << "the rest were dropped";
        for (size_t i = 0; i < bound; ++i) EXPECT_EQ(pongs[i]["n"], i) << "the first answers, in order";
        EXPECT_TRUE(slow.net.named(1, "u").empty()) << "no update for a busy page";
        EXPECT_FALSE(slow.net.closed[1]);
        slow.net.busy[1] = false;
        pings(slow, 1);
        EXPECT_EQ(slow.net.named(1, "pong").back()["n"], 100) << "a page that reads again is answered again";
        slow.frame();
        EXPECT_EQ(slow.net.sent[1].back()["t"], "u");
    }
    // Starts the numbers and the clock again for the second hub.
    n = 0;
    Served never;
    never.hub.opened(1);
    never.net.busy[1] = true;
    for (int round = 0; round < 3; ++round) pings(never, 50);
    EXPECT_EQ(never.net.named(1, "pong").size(), bound);
    EXPECT_TRUE(never.net.closed[1]);
    EXPECT_NE(never.net.close_reason[1].find("reads none of its answers"), std::string::npos) << never.net.close_reason[1];
    // The transport has only been asked to close; hub.closed(1) was never called, so the hub gives
    // up the player by itself.
    EXPECT_FALSE(never.hub.has_player()) << "a page being closed plays no more";
}

}  // namespace

namespace {

TEST(LiveHub, ThePlayingPageSavesAFieldToContentAfterSeeingTheDiff) {
    Served s;
    s.hub.opened(1);
    s.hub.opened(2);
    const auto scene = s.game.content_dir.path() / "scenes/Main.json";
    const std::string before = testkit::file_text(scene);
    const std::string box = std::to_string(live_fixture::id(s.game, "Box"));
    // Index 1 picks Box's second Collider, the capsule with radius 0.25. The brace is left open so
    // that "confirm" can be added to the same request.
    const std::string save = R"({"t":"save","id":)" + box + R"(,"component":"Collider","index":1,"field":"radius","value":0.5)";
    const std::string shown = s.game.content_dir.path().filename().string() + "/scenes/Main.json";

    s.hub.received(2, save + "}", 0);
    EXPECT_EQ(s.net.sent[2].back(), json({{"t", "error"},
                                          {"of", "save"},
                                          {"id", live_fixture::id(s.game, "Box")},
                                          {"msg", "this page watches: only the page that plays saves to content"}}));
    // Without "confirm" the answer is only a preview: the file's name, starting at the content
    // folder, and the diff.
    s.hub.received(1, save + "}", 0);
    const json asked = s.net.sent[1].back();
    EXPECT_EQ(asked["file"], shown);
    EXPECT_FALSE(asked.contains("saved"));
    // The expected line is the scene's own line with 0.25 turned into 0.5, so a save must keep the
    // layout and key order of the text around the value.
    EXPECT_NE(asked["diff"].get<std::string>().find("+            {\"type\": \"Collider\", \"shape\": \"capsule\", \"radius\": 0.5,"), std::string::npos)
        << asked["diff"];
    EXPECT_EQ(testkit::file_text(scene), before) << "nothing is written until the page confirms";

    s.hub.received(1, save + R"(,"confirm":true})", 0);
    EXPECT_EQ(s.net.sent[1].back()["saved"], true);
    EXPECT_EQ(testkit::file_text(scene.string() + ".bak"), before);
    EXPECT_NE(testkit::file_text(scene).find(R"("radius": 0.5, "height": 1.5)"), std::string::npos);

    // With no index the first Collider is meant, the box, whose content gives only a center and a
    // size. The capsule does have a height in the content and would not be refused this way.
    s.hub.received(1, R"({"t":"save","id":)" + box + R"(,"component":"Collider","field":"height","value":2})", 0);
    EXPECT_EQ(s.net.sent[1].back()["msg"], "Collider.height is not written in the content: its value comes from the game's code");
}

}  // namespace
