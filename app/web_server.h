#pragma once
// HTTP and WebSocket on one port for the page (Boost.Beast, kept inside web_server.cpp so the rest
// of the build never compiles it). Single-threaded: the main thread polls it between frames.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/live/hub.h"

namespace brawl {

struct WebServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;             // 0: the OS picks
    std::string token;        // 32 hex digits
    std::string web_root;     // the page's folder; may be missing (every file is then 404)
};

struct WebServerEvents {
    std::function<void(int connection)> opened;
    std::function<void(int connection, std::string_view text)> received;
    std::function<void(int connection)> closed;
    // PNG bytes for "/img/ID/SLOT" (the part after "/img/"), or nothing.
    std::function<std::optional<std::string>(std::string_view id_and_slot)> image;
};

class WebServer : public engine::live::Transport {
public:
    // Listening when it returns; throws std::runtime_error when the address cannot be bound.
    WebServer(WebServerOptions options, WebServerEvents events);
    ~WebServer() override;

    int port() const;
    // Serves the network until `deadline`, never longer.
    void poll_until(std::chrono::steady_clock::time_point deadline);
    // Stops taking connections, writes what is queued (for at most `grace`) and closes every socket.
    void shut_down(std::chrono::milliseconds grace);

    void send(int connection, std::string text) override;
    size_t waiting(int connection) const override;
    void close(int connection, const std::string& reason) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace brawl
