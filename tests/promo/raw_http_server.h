#pragma once
// A loopback HTTP server that misbehaves on purpose: every GET is answered with `size` bytes,
// with or without a Content-Length (then the end of the body is the closed connection), or, for
// a silent server, the connection is taken and nothing is ever sent.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

namespace promo_test {

class RawHttpServer {
public:
    struct Reply {
        size_t size = 0;
        bool announce_length = true;
    };
    // nullopt: silent.
    explicit RawHttpServer(std::optional<Reply> reply);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

private:
    void serve();
    std::optional<Reply> reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace promo_test
