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

#include <cstdio>
#include <regex>

#include <nlohmann/json.hpp>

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

    Server() {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(pipe_fds[1], STDOUT_FILENO);
            close(pipe_fds[0]);
            execl(BRAWL_BINARY, BRAWL_BINARY, "serve", "--fresh", "--port", "0", static_cast<char*>(nullptr));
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

    websocket::stream<tcp::socket> ws(io);
    net::connect(ws.next_layer(), tcp::resolver(io).resolve("127.0.0.1", std::to_string(server.port)));
    ws.handshake("127.0.0.1:" + std::to_string(server.port), "/ws?t=" + server.token);
    auto receive = [&] {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    };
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

}  // namespace
