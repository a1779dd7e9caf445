#pragma once
// A loopback HTTP server for the promotion files: serves one folder on 127.0.0.1, on a port the
// OS picks, from a thread of its own, so that a run of the game goes through the whole promotion
// flow offline. Missing files answer 404.
#include <memory>
#include <string>

namespace brawl {

class PromoServer {
public:
    // Listening when the constructor returns; throws std::runtime_error when it cannot bind or
    // the folder does not exist.
    explicit PromoServer(const std::string& folder);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT", without a trailing "/".
    std::string base_url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace brawl
