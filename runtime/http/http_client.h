#pragma once
// HTTP GET on the libcurl multi interface, polled once per frame on the main thread. A request
// completes in the first frame after its transfer finished and the device's simulated latency
// passed. In a headless run, when the latency has passed first, the frame waits in wall time for
// the transfer, so runs do not depend on the speed of the machine or the network; for at most
// max_hold_seconds per request, after which it runs on without holding frames. The live game
// (RuntimeOptions::network_waits off) never waits.
#include <memory>
#include <string>
#include <vector>

#include "engine/http.h"

namespace engine {

class Clock;
struct CurlLibrary;
class Scheduler;
class TraceTap;
struct DeviceProfile;

class HttpClient {
public:
    // `network_waits`: a headless run's frames wait for the network (see above).
    HttpClient(Clock& clock, TraceTap& traces, Scheduler& scheduler, DeviceProfile& device, bool network_waits);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits = {});
    // Completes every request that is due this frame.
    void poll();

    static constexpr long timeout_seconds = 20;
    // A loopback or nearby server answers in milliseconds.
    static constexpr double max_hold_seconds = 2.0;

private:
    struct Request;
    void finish_transfers(bool wait);
    Clock& clock_;
    TraceTap& traces_;
    Scheduler& scheduler_;
    DeviceProfile& device_;
    bool network_waits_;
    const CurlLibrary* curl_ = nullptr;  // loaded with the first request to the network
    void* multi_ = nullptr;
    void* connect_to_ = nullptr;  // the device's host mapping, made on first use
    std::vector<std::shared_ptr<Request>> requests_;
};

}  // namespace engine
