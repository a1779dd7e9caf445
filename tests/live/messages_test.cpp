// The page's messages: what is accepted, and every refusal with its reason.
#include <gtest/gtest.h>

#include "live_fixture.h"
#include "runtime/live/messages.h"

namespace {

using engine::live::Message;
using engine::live::parse_message;

// Feeds message texts to parse_message and checks the fields or the reason that comes back. A
// result holds either a message or an error, so the tests assert the message before reading its
// fields and print the error if there is none. Parsing looks at the text alone and needs no game.
// Whether a tap's id belongs to a live button is a separate step, check_target, which the last
// test runs while a game exists.
TEST(LiveMessages, InputsParse) {
    auto tap = parse_message(R"({"t":"tap","id":44})");
    ASSERT_TRUE(tap.message) << tap.error;
    EXPECT_EQ(tap.message->kind, Message::Kind::Tap);
    EXPECT_EQ(tap.message->id, 44u);
    // A tap names either an id or a point. The point is optional within the message, so both are
    // asserted before it is read; w and h give the size of the screen that x and y are measured
    // on.
    auto point = parse_message(R"({"t":"tap","x":1480,"y":670.5,"w":1560,"h":720})");
    ASSERT_TRUE(point.message && point.message->point) << point.error;
    EXPECT_EQ(*point.message->point, glm::vec2(1480, 670.5f));
    EXPECT_EQ(point.message->screen, glm::vec2(1560, 720));
    auto on_reference = parse_message(R"({"t":"tap","x":0,"y":0})");
    ASSERT_TRUE(on_reference.message) << on_reference.error;
    EXPECT_EQ(on_reference.message->screen, glm::vec2(1280, 720)) << "the reference screen unless told";
    // Each axis is limited to -1..1 by itself: -3 becomes -1 while 0.5 stays as it is. Out of
    // range is not a refusal here.
    auto stick = parse_message(R"({"t":"stick","x":0.5,"y":-3})");
    ASSERT_TRUE(stick.message) << stick.error;
    EXPECT_EQ(stick.message->stick, glm::vec2(0.5f, -1.0f)) << "axes are clamped";
    auto key = parse_message(R"({"t":"key","key":"Space","down":true})");
    ASSERT_TRUE(key.message) << key.error;
    EXPECT_EQ(key.message->key, engine::input::Key::Space);
    EXPECT_TRUE(key.message->down);
    auto button = parse_message(R"({"t":"button","name":"Fly","down":false})");
    ASSERT_TRUE(button.message) << button.error;
    EXPECT_EQ(button.message->button, "Fly");
    EXPECT_FALSE(button.message->down);
    auto ping = parse_message(R"({"t":"ping","n":3})");
    ASSERT_TRUE(ping.message) << ping.error;
    EXPECT_EQ(ping.message->n, 3);
    // Runs over the parser's own list, so a new speed is covered without a change here. Writing
    // the number with dump() lets it come back as the same double, which the exact comparison
    // needs.
    for (double x : engine::live::watch_speeds) {
        auto speed = parse_message(R"({"t":"speed","x":)" + nlohmann::json(x).dump() + "}");
        ASSERT_TRUE(speed.message) << x << ": " << speed.error;
        EXPECT_EQ(speed.message->kind, Message::Kind::Speed);
        EXPECT_EQ(speed.message->speed, x);
    }
    auto step = parse_message(R"({"t":"step"})");
    ASSERT_TRUE(step.message) << step.error;
    EXPECT_EQ(step.message->kind, Message::Kind::Step);
    // A step goes forward when "back" is left out.
    EXPECT_FALSE(step.message->back);
    auto back = parse_message(R"({"t":"step","back":true})");
    ASSERT_TRUE(back.message) << back.error;
    EXPECT_TRUE(back.message->back);
    // [text, frame sought]: a frame too big for int64 is past every end.
    for (auto [text, frame] : std::vector<std::pair<std::string, int64_t>>{
             {R"({"t":"seek","f":0})", 0}, {R"({"t":"seek","f":1234})", 1234}, {R"({"t":"seek","f":18446744073709551615})", INT64_MAX}}) {
        // 18446744073709551615 fits only an unsigned 64-bit integer. A plain conversion would turn
        // it into -1, so it has to be capped at INT64_MAX.
        auto seek = parse_message(text);
        ASSERT_TRUE(seek.message) << text << ": " << seek.error;
        EXPECT_EQ(seek.message->kind, Message::Kind::Seek);
        EXPECT_EQ(seek.message->frame, frame) << text;
    }
    auto takeover = parse_message(R"({"t":"takeover"})");
    ASSERT_TRUE(takeover.message) << takeover.error;
    EXPECT_EQ(takeover.message->kind, Message::Kind::TakeOver);
    auto log = parse_message(R"({"t":"log","kinds":["state","text"],"path":"Guard","from":120,"limit":50})");
    ASSERT_TRUE(log.message) << log.error;
    EXPECT_EQ(log.message->kind, Message::Kind::Log);
    EXPECT_EQ(log.message->log.kinds, (std::vector<std::string>{"state", "text"}));
    EXPECT_EQ(log.message->log.path, "Guard");
    EXPECT_EQ(log.message->log.from, 120);
    EXPECT_EQ(log.message->log.limit, 50);
    // Without any filter a log request is still valid and asks for 100 entries.
    EXPECT_EQ(parse_message(R"({"t":"log"})").message->log.limit, 100);
}

TEST(LiveMessages, RefusalsSayWhy) {
    struct Case {
        std::string text;
        std::string reason;  // a part of the error
    };
    // The reasons are matched in part, so wording may change around them. The first text is valid
    // JSON apart from its length, which shows that the size is checked by itself. 1e300 is a valid
    // double but too large for a UI coordinate, while 1e999 overflows a double and already fails
    // as JSON. A "w" of null is refused, not treated as left out, and a seek to 10.0 is refused
    // because the frame must be written as an integer.
    const std::vector<Case> cases = {
        {R"({"t":"ping","n":1,"pad":")" + std::string(4100, 'x') + "\"}", "over the limit of 4096"},
        {"{\"t\":\"tap\",", "not JSON"},
        {"[1,2]", "expected a JSON object"},
        {R"({"n":1})", "missing the message name 't'"},
        {R"({"t":7})", "missing the message name 't'"},
        {R"({"t":"call","op":"GameManager.Win"})", "unknown message 'call'"},
        {R"({"t":"tap"})", "'tap' needs 'id'"},
        {R"({"t":"tap","id":"44"})", "'tap' needs 'id'"},
        {R"({"t":"tap","id":-1})", "'tap' needs 'id'"},
        {R"({"t":"tap","id":4.5})", "'tap' needs 'id'"},
        {R"({"t":"tap","x":10})", "'tap' needs 'y'"},
        {R"({"t":"tap","x":10,"y":"20"})", "'tap' needs 'y'"},
        {R"({"t":"tap","x":1e300,"y":20})", "'tap' needs 'x': a number of UI units"},
        {R"({"t":"tap","x":10,"y":20,"w":0,"h":720})", "'tap' needs 'w': the screen's size"},
        {R"({"t":"tap","x":10,"y":20,"w":1280,"h":-720})", "'tap' needs 'h'"},
        {R"({"t":"tap","x":10,"y":20,"w":null})", "'tap' needs 'w'"},
        {R"({"t":"stick","x":0.5})", "'stick' needs 'y'"},
        {R"({"t":"stick","x":"left","y":0})", "'stick' needs 'x'"},
        {R"({"t":"stick","x":1e999,"y":0})", "not JSON"},
        {R"({"t":"stick","x":NaN,"y":0})", "not JSON"},
        {R"({"t":"key","key":"Space"})", "'key' needs 'down'"},
        {R"({"t":"key","key":"F13","down":true})", "unknown key 'F13'"},
        {R"({"t":"key","key":"Space","down":1})", "'key' needs 'down'"},
        {R"({"t":"button","name":"Jump2","down":true})", "unknown button 'Jump2'"},
        {R"({"t":"button","down":true})", "'button' needs 'name'"},
        {R"({"t":"ping","n":"3"})", "'ping' needs 'n'"},
        {R"({"t":"log","kinds":"state"})", "'log' needs 'kinds': a list of at most 32 event names"},
        {R"({"t":"log","kinds":[1]})", "'log' needs 'kinds'"},
        {R"({"t":"log","path":3})", "'log' needs 'path'"},
        {R"({"t":"log","from":-1})", "'log' needs 'from': a frame, 0 or more"},
        {R"({"t":"log","from":1.5})", "'log' needs 'from'"},
        {R"({"t":"log","limit":0})", "'log' needs 'limit': an integer in 1..500"},
        {R"({"t":"log","limit":501})", "'log' needs 'limit'"},
        {R"({"t":"speed"})", "'speed' needs 'x'"},
        {R"({"t":"speed","x":3})", "'speed' needs 'x': one of 0, 0.25"},
        {R"({"t":"speed","x":-1})", "'speed' needs 'x'"},
        {R"({"t":"speed","x":"16"})", "'speed' needs 'x'"},
        {R"({"t":"speed","x":32})", "'speed' needs 'x'"},
        {R"({"t":"step","back":1})", "'step' needs 'back': true or false"},
        {R"({"t":"seek"})", "'seek' needs 'f': a frame, an integer >= 0"},
        {R"({"t":"seek","f":-1})", "'seek' needs 'f'"},
        {R"({"t":"seek","f":2.5})", "'seek' needs 'f'"},
        {R"({"t":"seek","f":10.0})", "'seek' needs 'f'"},
        {R"({"t":"seek","f":"10"})", "'seek' needs 'f'"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_message(c.text);
        // These are expectations, not assertions, so one wrong case does not hide the ones after
        // it. Cutting the text to 80 characters keeps the oversized ping out of the failure
        // output.
        EXPECT_FALSE(parsed.message) << c.text.substr(0, 80);
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.text.substr(0, 80) << " -> " << parsed.error;
    }
}

TEST(LiveMessages, ATapNeedsALiveButton) {
    testkit::Game g(live_fixture::files());
    // Builds the message by hand to try the target check without the parser. The game is not
    // passed in, yet it has to be alive, because the ids are looked up among its objects.
    auto tap = [](uint64_t id) {
        Message m;
        m.kind = Message::Kind::Tap;
        m.id = id;
        return engine::live::check_target(m);
    };
    EXPECT_EQ(tap(live_fixture::id(g, "Canvas/Go")), "");
    // An object that exists without a Button gets another reason than an id that belongs to no
    // object, so the page can tell the two apart.
    EXPECT_NE(tap(live_fixture::id(g, "Canvas/Label")).find("is no button"), std::string::npos);
    EXPECT_NE(tap(12345).find("unknown id 12345"), std::string::npos);
    // A component's handle is no object id.
    const uint64_t component = engine::live::id_of(*g.find("Canvas/Go")->get_component<engine::Component>());
    EXPECT_NE(tap(component).find("unknown id"), std::string::npos);
}

}  // namespace
