#pragma once
// HTTP GET with asynchronous completion, polled once per frame on the main thread.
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
    std::vector<uint8_t> body_;
};

namespace http {
// Starts a GET. Hold the pointer for as long as you read the result.
std::shared_ptr<HttpRequest> get(const std::string& url);
// Reachability from the device profile.
bool reachable();
}  // namespace http

}  // namespace engine
