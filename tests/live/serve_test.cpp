// `brawl serve` end to end: the Open line, the token on HTTP and the socket, hello, snapshot and
// updates, a tap that changes the scene, and a clean end on SIGINT.
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange under C++20

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/testkit.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;

// `brawl serve` as a child process whose stdout we read.
struct Server {
    pid_t pid = -1;
    FILE* out = nullptr;
    int port = 0;
    std::string token;

    // `extra` holding --data-dir: the game keeps its progress there instead of a fresh folder.
    explicit Server(std::vector<std::string> extra = {}) {
        const bool kept = std::find(extra.begin(), extra.end(), "--data-dir") != extra.end();
        std::vector<std::string> args = {BRAWL_BINARY, "serve", "--port", "0"};
        if (!kept) args.push_back("--fresh");
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(pipe_fds[1], STDOUT_FILENO);
            close(pipe_fds[0]);
            execv(BRAWL_BINARY, argv.data());
            _exit(127);
        }
        close(pipe_fds[1]);
        out = fdopen(pipe_fds[0], "r");
        char line[256] = {};
        if (!fgets(line, sizeof line, out)) return;
        std::cmatch m;
        if (std::regex_match(line, m, std::regex("Open http://127\\.0\\.0\\.1:(\\d+)/\\?t=([0-9a-f]{32})\n"))) {
            port = std::stoi(m[1]);
            token = m[2];
        }
    }
    // The exit code after SIGINT.
    int stop() {
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out) fclose(out);
    }
};

// A page's socket on the server, opened with the run's token.
struct Socket {
    net::io_context io;
    websocket::stream<tcp::socket> ws{io};
    explicit Socket(const Server& server) {
        net::connect(ws.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
        ws.handshake("127.0.0.1:" + std::to_string(server.port), "/ws?t=" + server.token);
    }
    json receive() {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    }
};

http::response<http::string_body> get(int port, const std::string& target, const std::string& cookie = "") {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    http::request<http::string_body> req(http::verb::get, target, 11);
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!cookie.empty()) req.set(http::field::cookie, cookie);
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return res;
}

TEST(Serve, APageConnectsWithTheTokenPlaysAndTheGameEndsCleanly) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    EXPECT_EQ(get(server.port, "/").result(), http::status::forbidden);
    EXPECT_EQ(get(server.port, "/main.js").result(), http::status::forbidden);
    const auto index = get(server.port, "/?t=" + server.token);
    // The page's folder may not be there yet; either way the token was taken.
    EXPECT_NE(index.result(), http::status::forbidden);
    EXPECT_NE(get(server.port, "/main.js", "brawl=" + server.token).result(), http::status::forbidden);

    net::io_context io;
    websocket::stream<tcp::socket> bad(io);
    net::connect(bad.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
    beast::error_code ec;
    bad.handshake("127.0.0.1:" + std::to_string(server.port), "/ws?t=" + std::string(32, '0'), ec);
    EXPECT_TRUE(ec) << "a wrong token is refused";
    websocket::stream<tcp::socket> foreign(io);
    net::connect(foreign.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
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
    uint64_t accept = 0;
    for (const json& o : snapshot["objects"])
        if (o["path"] == "Canvas/ConsentPanel/Accept") accept = o["id"];
    ASSERT_NE(accept, 0u);
    EXPECT_EQ(receive()["t"], "u");

    // The consent dialog shows after the splash; a tap on Accept goes on to the main menu.
    ws.write(net::buffer(json({{"t", "tap"}, {"id", 1}}).dump()));
    bool refused = false, menu = false;
    for (int i = 0; i < 60 * 10 && !menu; ++i) {
        const json m = receive();
        refused = refused || (m["t"] == "error" && m["msg"] == "unknown id 1");
        if (m["t"] == "u" && m["f"].get<int>() % 30 == 0) ws.write(net::buffer(json({{"t", "tap"}, {"id", accept}}).dump()));
        menu = m["t"] == "snapshot" && m["scene"] == "MainMenu";
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(menu) << "the tap on Accept changed the scene";

    EXPECT_EQ(server.stop(), 0);
    bool bye = false;
    for (int i = 0; i < 1000 && !bye; ++i) {
        beast::flat_buffer buffer;
        ws.read(buffer, ec);
        if (ec) break;
        bye = json::parse(beast::buffers_to_string(buffer.data()))["t"] == "bye";
    }
    EXPECT_TRUE(bye);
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

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A replayed file: its trace is `brawl run`'s, the page is told the timeline, starts at frame 0
// paused and gets the frame it seeks.
TEST(Serve, AReplayWritesTheTraceOfARunAndSeeks) {
    testkit::TempDir dir;
    dir.write("run.json", R"({"scene": "City", "mission": 0, "until": 2, "steps": [{"at": 0.5, "joystick": [0, 1]}]})");
    const std::string file = (dir.path() / "run.json").string();
    Server server({"--replay", file, "--trace", (dir.path() / "served.trace").string()});
    ASSERT_GT(server.port, 0) << "no Open line";
    Socket page(server);
    auto& ws = page.ws;
    auto receive = [&] { return page.receive(); };
    const json hello = receive();
    EXPECT_EQ(hello["replay"], json({{"frames", 120}}));
    EXPECT_EQ(hello["speed"], 0) << "a replay opens paused";
    const json first = receive();
    EXPECT_EQ(first["t"], "snapshot");
    EXPECT_EQ(first["f"], 0);
    ws.write(net::buffer(std::string(R"({"t":"seek","f":90})")));
    json seen = receive();
    while (seen["t"] != "snapshot") seen = receive();
    EXPECT_EQ(seen["f"], 90);
    EXPECT_EQ(server.stop(), 0);

    const auto run = testkit::run_command(std::string(BRAWL_BINARY) + " run " + file + " --trace " + (dir.path() / "run.trace").string());
    ASSERT_EQ(run.code, 0) << run.out;
    const std::string served = file_text((dir.path() / "served.trace").string());
    EXPECT_GT(served.size(), 1000u);
    EXPECT_EQ(served, file_text((dir.path() / "run.trace").string()));
}

// The file is checked as `brawl run` checks it, before any port opens; options that would change
// its run are refused.
TEST(Serve, AReplayRefusesABadFileAndOptionsThatChangeItsRun) {
    testkit::TempDir dir;
    dir.write("bad.json", R"({"scene": "City", "steps": [{"at": 1, "tap": ""}]})");
    dir.write("noscene.json", R"({"scene": "Moon"})");
    dir.write("broken.json", R"({"scene": )");
    dir.write("good.json", R"({"scene": "City"})");
    const std::string brawl = BRAWL_BINARY;
    for (const char* name : {"bad.json", "noscene.json", "broken.json", "missing.json"}) {
        const std::string file = (dir.path() / name).string();
        const auto run = testkit::run_command(brawl + " run " + file);
        const auto served = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --replay " + file);
        EXPECT_EQ(run.code, 2) << name;
        EXPECT_EQ(served.code, 2) << name;
        EXPECT_NE(served.out.find(name), std::string::npos) << served.out;
        EXPECT_EQ(served.out, run.out) << name;
    }
    const std::string good = (dir.path() / "good.json").string();
    for (const char* option : {"--autopilot", "--seed 3", "--scene City", "--scene City --mission 0"}) {
        const auto served = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --replay " + good + " " + option);
        EXPECT_EQ(served.code, 2) << option;
        EXPECT_NE(served.out.find("serve --replay shows the run its file holds"), std::string::npos) << option << ": " << served.out;
        EXPECT_EQ(served.out.find("Open http"), std::string::npos) << option;
    }
    const auto trace_alone = testkit::run_command("timeout 60 " + brawl + " serve --port 0 --trace " + (dir.path() / "t").string());
    EXPECT_EQ(trace_alone.code, 2) << "--trace is for a replay";
}

}  // namespace
