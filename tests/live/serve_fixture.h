#pragma once
// `brawl serve` as a child process, a page's socket on it and plain HTTP requests, for the tests
// that serve end to end.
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

#include "testkit/testkit.h"

namespace serve_fixture {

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

inline http::response<http::string_body> request(int port, http::verb verb, const std::string& target, const std::string& cookie,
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

inline http::response<http::string_body> get(int port, const std::string& target, const std::string& cookie = "") {
    return request(port, http::verb::get, target, cookie);
}

// The first message named `t` a page is sent.
inline json next_named(Socket& page, const std::string& t) {
    for (json m = page.receive();; m = page.receive())
        if (m["t"] == t) return m;
}

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace serve_fixture
