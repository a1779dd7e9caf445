// `brawl serve` end to end: the Open line, the token on HTTP and the socket, hello, snapshot and
// updates, a tap that changes the scene, and a clean end on SIGINT.
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange under C++20

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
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
#include <zlib.h>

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
    // `max_files`: the child's limit of file descriptors (0: as inherited); `errors`: a file for
    // its stderr (empty: inherited).
    explicit Server(std::vector<std::string> extra = {}, rlim_t max_files = 0, const std::string& errors = "") {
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
            if (max_files) {
                const rlimit limit{max_files, max_files};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            if (!errors.empty()) {
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, STDERR_FILENO);
            }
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

http::response<http::string_body> request(int port, http::verb verb, const std::string& target, const std::string& cookie,
                                          const std::vector<std::pair<http::field, std::string>>& headers = {}) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!cookie.empty()) req.set(http::field::cookie, cookie);
    for (const auto& [field, value] : headers) req.set(field, value);
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16u << 20);
    parser.skip(verb == http::verb::head);  // the headers announce a body that does not come
    http::read(stream, buffer, parser);
    return parser.release();
}

http::response<http::string_body> get(int port, const std::string& target, const std::string& cookie = "") {
    return request(port, http::verb::get, target, cookie);
}

std::string gunzip(const std::string& bytes) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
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

std::string source_text(const std::string& relative) {
    std::ifstream in(testkit::source_path(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page's files: gzipped for a client that takes it, revalidated by ETag, in byte ranges, HEAD
// as GET without the body, and no folder listed.
TEST(Serve, ThePagesFilesAreCompressedRevalidatedAndServedInRanges) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    const std::string cookie = "brawl=" + server.token;
    const std::string main_js = source_text("web/main.js");
    using H = std::vector<std::pair<http::field, std::string>>;
    const auto gzipped = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::accept_encoding, "br;q=1, gzip;q=0.8"}});
    ASSERT_EQ(gzipped.result(), http::status::ok);
    EXPECT_EQ(gzipped[http::field::content_encoding], "gzip");
    EXPECT_EQ(gzipped[http::field::vary], "Accept-Encoding");
    EXPECT_EQ(gzipped[http::field::cache_control], "no-cache");
    EXPECT_LT(gzipped.body().size(), main_js.size());
    EXPECT_EQ(gunzip(gzipped.body()), main_js);
    const std::string gz_tag(gzipped[http::field::etag]);

    const auto plain = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::accept_encoding, "gzip;q=0, identity"}});
    EXPECT_EQ(plain.body(), main_js);
    EXPECT_EQ(plain.find(http::field::content_encoding), plain.end());
    const std::string tag(plain[http::field::etag]);
    EXPECT_NE(tag, gz_tag) << "each form has its own tag";

    struct Revalidation {
        std::string if_none_match;
        http::status status;
    };
    for (const Revalidation& r : {Revalidation{tag, http::status::not_modified}, Revalidation{"W/" + tag, http::status::not_modified},
                                  Revalidation{"\"stale\", " + tag, http::status::not_modified}, Revalidation{"*", http::status::not_modified},
                                  Revalidation{gz_tag, http::status::ok}, Revalidation{"garbage", http::status::ok},
                                  Revalidation{"\"", http::status::ok}, Revalidation{std::string(8000, '"'), http::status::ok}}) {
        const auto res = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::if_none_match, r.if_none_match}});
        EXPECT_EQ(res.result(), r.status) << r.if_none_match.substr(0, 40);
        if (r.status == http::status::not_modified) {
            EXPECT_TRUE(res.body().empty());
            EXPECT_EQ(res[http::field::etag], tag);
        }
    }

    const auto part = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=2-9"}, {http::field::accept_encoding, "gzip"}});
    EXPECT_EQ(part.result(), http::status::partial_content);
    EXPECT_EQ(part[http::field::content_range], "bytes 2-9/" + std::to_string(main_js.size()));
    EXPECT_EQ(part.body(), main_js.substr(2, 8)) << "a range is of the plain bytes";
    const auto past = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=99999999-"}});
    EXPECT_EQ(past.result(), http::status::range_not_satisfiable);
    EXPECT_EQ(past[http::field::content_range], "bytes */" + std::to_string(main_js.size()));
    const auto stale_range = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=2-9"}, {http::field::if_range, "\"old\""}});
    EXPECT_EQ(stale_range.result(), http::status::ok) << "a range of another version gets the whole file";
    EXPECT_EQ(stale_range.body(), main_js);

    const auto head = request(server.port, http::verb::head, "/main.js", cookie, H{{http::field::accept_encoding, "gzip"}});
    EXPECT_EQ(head.result(), http::status::ok);
    EXPECT_EQ(head[http::field::content_length], std::to_string(gzipped.body().size()));
    EXPECT_EQ(head[http::field::etag], gz_tag);
    EXPECT_TRUE(head.body().empty());

    const auto too_big = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::if_none_match, std::string(20000, 'x')}});
    EXPECT_EQ(too_big.result(), http::status::request_header_fields_too_large) << "a request too big to read is answered";

    for (const char* folder : {"/ui", "/ui/", "/scene/../ui/"})
        EXPECT_EQ(get(server.port, folder, cookie).result(), http::status::not_found) << folder;
    EXPECT_EQ(server.stop(), 0);
}

std::string file_text(const std::string& path);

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

// The first message named `t` a page is sent.
json next_named(Socket& page, const std::string& t) {
    for (json m = page.receive();; m = page.receive())
        if (m["t"] == t) return m;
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
