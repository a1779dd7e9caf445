// `brawl serve` end to end: the Open line, the token on HTTP and the socket, hello, snapshot and
// updates, a tap that changes the scene, and a clean end on SIGINT.
#include "serve_fixture.h"

namespace {

using namespace serve_fixture;

TEST(Serve, APageConnectsWithTheTokenPlaysAndTheGameEndsCleanly) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    EXPECT_EQ(get(server.port, "/").result(), http::status::forbidden);
    EXPECT_EQ(get(server.port, "/main.js").result(), http::status::forbidden);
    const auto index = get(server.port, "/?t=" + server.token);
    // The page's folder may not be there yet; either way the token was taken.
    EXPECT_NE(index.result(), http::status::forbidden);
    // The script is asked for without the token in its address: the cookie named brawl carries it
    // instead.
    EXPECT_NE(get(server.port, "/main.js", "brawl=" + server.token).result(), http::status::forbidden);

    net::io_context io;
    // These two sockets are opened by hand because Socket would throw on a refused handshake,
    // while the overload with an error code lets the refusal be checked.
    websocket::stream<tcp::socket> bad(io);
    net::connect(bad.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
    beast::error_code ec;
    bad.handshake("127.0.0.1:" + std::to_string(server.port), "/ws?t=" + std::string(32, '0'), ec);
    EXPECT_TRUE(ec) << "a wrong token is refused";
    websocket::stream<tcp::socket> foreign(io);
    net::connect(foreign.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
    // The decorator adds an Origin header to the handshake request. The token sent with it is the
    // right one, so the origin is all that can cause the refusal.
    foreign.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(http::field::origin, "http://evil.example"); }));
    ec = {};
    foreign.handshake("127.0.0.1:" + std::to_string(server.port), "/ws?t=" + server.token, ec);
    EXPECT_TRUE(ec) << "a page of another origin is refused";

    Socket page(server);
    auto& ws = page.ws;
    auto receive = [&] { return page.receive(); };
    const json hello = receive();
    EXPECT_EQ(hello["t"], "hello");
    EXPECT_EQ(hello["role"], "control");
    const json snapshot = receive();
    ASSERT_EQ(snapshot["t"], "snapshot");
    EXPECT_EQ(snapshot["scene"], "Startup");
    // Zero means the button was not found; the tap below needs the id that this run's snapshot
    // gave it.
    uint64_t accept = 0;
    for (const json& o : snapshot["objects"])
        if (o["path"] == "Canvas/ConsentPanel/Accept") accept = o["id"];
    ASSERT_NE(accept, 0u);
    EXPECT_EQ(receive()["t"], "u");

    // The consent dialog shows after the splash; a tap on Accept goes on to the main menu.
    ws.write(net::buffer(json({{"t", "tap"}, {"id", 1}}).dump()));
    bool refused = false, menu = false;
    // The loop is bounded by 600 messages, not by time. The refusal of id 1 and the new scene may
    // arrive among many updates, so both are remembered as they pass.
    for (int i = 0; i < 60 * 10 && !menu; ++i) {
        const json m = receive();
        refused = refused || (m["t"] == "error" && m["msg"] == "unknown id 1");
        // The tap is repeated on updates whose frame is a multiple of 30, since the dialog is not
        // up at the start and a single early tap could miss it.
        if (m["t"] == "u" && m["f"].get<int>() % 30 == 0) ws.write(net::buffer(json({{"t", "tap"}, {"id", accept}}).dump()));
        menu = m["t"] == "snapshot" && m["scene"] == "MainMenu";
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(menu) << "the tap on Accept changed the scene";

    EXPECT_EQ(server.stop(), 0);
    bool bye = false;
    // Updates sent before the server stopped may still wait in the socket, so they are read past
    // until the farewell. A read error ends the loop and leaves bye false.
    for (int i = 0; i < 1000 && !bye; ++i) {
        beast::flat_buffer buffer;
        ws.read(buffer, ec);
        if (ec) break;
        bye = json::parse(beast::buffers_to_string(buffer.data()))["t"] == "bye";
    }
    EXPECT_TRUE(bye);
}


// The CPU seconds a process has used, from /proc.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i >= 14) ticks += std::stod(f);  // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Out of file descriptors, the server waits for some to come back instead of trying to accept
// again and again, says so once, and takes the pages that wait once they do.
TEST(Serve, OutOfFileDescriptorsTheServerWaitsAndTellsOnce) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check memory through a pipe of their own: with no descriptor left they
    // report their own failure as a bad vptr.
    GTEST_SKIP() << "needs file descriptors the sanitizers' checks take";
#endif
    testkit::TempDir dir;
    const std::string errors = (dir.path() / "stderr").string();
    Server server({}, 64, errors);
    ASSERT_GT(server.port, 0) << "no Open line";
    net::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 100; ++i) {
        held.emplace_back(io);
        held.back().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port)));
    }
    usleep(300'000);
    const double before = cpu_seconds(server.pid);
    usleep(1'500'000);
    // A loop that spins uses all of those 1.5 s; one that waits, next to nothing.
    EXPECT_LT(cpu_seconds(server.pid) - before, 0.6);
    held.clear();
    EXPECT_EQ(get(server.port, "/?t=" + server.token).result(), http::status::ok) << "a page is served once descriptors are back";
    EXPECT_EQ(server.stop(), 0);
    const std::string said = file_text(errors);
    const std::string told = "out of file descriptors";
    const auto first = said.find(told);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(told, first + 1), std::string::npos) << "told once: " << said;
}

// A page's Sec-WebSocket-Key must be 16 bytes in base64.
TEST(Serve, ASocketKeyThatIsNotSixteenBytesInBase64IsRefused) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    using H = std::vector<std::pair<http::field, std::string>>;
    struct Case {
        const char* key;
        http::status status;
    };
    for (const Case& c : {Case{"abcde", http::status::bad_request}, Case{"", http::status::bad_request},
                          Case{"dGhlIHNhbXBsZSBub25jZQ", http::status::bad_request},
                          Case{"dGhlIHNhbXBsZSBub25jZR==", http::status::bad_request},
                          Case{"dGhlIHNhbXBsZSBub25j!Q==", http::status::bad_request},
                          Case{"dGhlIHNhbXBsZSBub25jZQ==", http::status::switching_protocols}}) {
        const auto res = request(server.port, http::verb::get, "/ws?t=" + server.token, "",
                                 H{{http::field::upgrade, "websocket"}, {http::field::connection, "Upgrade"},
                                   {http::field::sec_websocket_version, "13"}, {http::field::sec_websocket_key, c.key}});
        EXPECT_EQ(res.result(), c.status) << "'" << c.key << "'";
    }
    EXPECT_EQ(server.stop(), 0);
}

// What a page sends after the server began to close it is answered by that close: its reason.
TEST(Serve, APageClosedForAFloodHearsWhyWhateverItAsksNext) {
    testkit::TempDir dir;
    dir.write("run.json", R"({"scene": "City", "mission": 0, "until": 1})");
    Server server({"--replay", (dir.path() / "run.json").string()});
    ASSERT_GT(server.port, 0) << "no Open line";
    Socket page(server);
    for (int i = 0; i <= 200; ++i) page.ws.write(net::buffer(std::string(R"({"t":"ping","n":1})")));
    beast::error_code ec;
    page.ws.write(net::buffer(std::string(R"({"t":"log","from":0})")), ec);
    for (int i = 0; i < 1000 && !ec; ++i) {
        beast::flat_buffer buffer;
        page.ws.read(buffer, ec);
    }
    EXPECT_EQ(ec, websocket::error::closed);
    EXPECT_EQ(page.ws.reason().code, websocket::close_code::policy_error);
    EXPECT_EQ(std::string(page.ws.reason().reason.c_str()), "more than 200 messages in a second");
    EXPECT_EQ(server.stop(), 0);
}

// Nobody plays: the game stands at its frame, until a page comes to play it; the autopilot plays
// on for whoever watches. The waits give a running game a second, sixty frames, to move on.
TEST(Serve, AGameWaitsForAPageToPlayAndStandsStillWhileNoneDoes) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    usleep(1'000'000);
    int64_t left_at = 0;
    {
        Socket page(server);
        EXPECT_EQ(next_named(page, "hello")["role"], "control");
        EXPECT_EQ(next_named(page, "snapshot")["f"], 0) << "no frame ran before a page came";
        for (json u = next_named(page, "u"); u["f"].get<int64_t>() < 30; u = next_named(page, "u")) left_at = u["f"];
        page.ws.close(websocket::close_code::normal);
    }
    usleep(1'000'000);
    Socket back(server);
    const int64_t resumed_at = next_named(back, "snapshot")["f"];
    EXPECT_GE(resumed_at, left_at);
    EXPECT_LE(resumed_at, left_at + 5) << "the game ran on with nobody playing";
    EXPECT_GT(next_named(back, "u")["f"].get<int64_t>(), resumed_at) << "the game goes on for the page that came back";
    EXPECT_EQ(server.stop(), 0);

    Server watched({"--autopilot"});
    ASSERT_GT(watched.port, 0) << "no Open line";
    usleep(1'000'000);
    Socket watcher(watched);
    EXPECT_GT(next_named(watcher, "snapshot")["f"].get<int64_t>(), 30) << "the autopilot keeps its own pace";
    EXPECT_EQ(watched.stop(), 0);
}

// A save that fails (the data folder on a full disk) is told to the page, and to a page that
// connects after it failed.
TEST(Serve, APageIsToldWhenProgressCouldNotBeSaved) {
    testkit::TempDir data;
    std::filesystem::create_symlink("/dev/full", data.path() / "prefs.db");
    Server server({"--data-dir", data.str()});
    ASSERT_GT(server.port, 0) << "no Open line";
    const json notice = {{"t", "notice"}, {"msg", "progress could not be saved"}};
    for (int pages = 0; pages < 2; ++pages) {
        Socket page(server);
        bool told = false;
        for (int i = 0; i < 600 && !told; ++i) told = page.receive() == notice;
        EXPECT_TRUE(told) << "page " << pages;
    }
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
