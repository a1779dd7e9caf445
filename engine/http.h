#pragma once
// HTTP GET with asynchronous completion, polled once per frame on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"

namespace engine {

class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // Transport error or status 400 and above; "" on success.
    const std::string& error() const { return error_; }
    bool failed() const { return done_ && !error_.empty(); }
    long status() const { return status_; }
    // Failed because the body went over the request's limit (HttpLimits).
    bool body_too_large() const { return body_too_large_; }
    const std::vector<uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // The body decoded as an image; null when it is not one.
    std::shared_ptr<Texture> texture() const;

protected:
    friend class HttpClient;
    std::string url_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    bool body_too_large_ = false;
    std::vector<uint8_t> body_;
};

// What a server may cost a request before it fails: a body larger than `max_body_bytes` is cut
// off (error "response body too large: more than N bytes"), a connection not made in
// `connect_timeout_ms` and a transfer that moves under one byte per second for `stall_seconds`
// fail, so a misbehaving server neither fills memory nor holds a request for minutes.
struct HttpLimits {
    size_t max_body_bytes = size_t{16} << 20;
    long connect_timeout_ms = 10'000;
    long stall_seconds = 10;
};

namespace http {
// Starts a GET. Hold the pointer for as long as you read the result.
std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits = {});
// Reachability from the device profile.
bool reachable();
}  // namespace http

}  // namespace engine
