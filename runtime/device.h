#pragma once
// What the run pretends the phone is.
#include <string>
#include <vector>

namespace engine {

struct DeviceProfile {
    std::string platform = "Android";
    bool network = true;
    std::vector<std::string> installed;  // installed packages
    std::string package = "com.brawl.game";
    double http_latency = 0.05;  // real seconds before a finished transfer completes
    // "HOST:PORT:CONNECT-HOST:CONNECT-PORT": requests to HOST:PORT connect there instead, the
    // URL (and so the trace) unchanged; the offline demo's loopback server is reached this way.
    std::vector<std::string> connect_to;
    std::vector<std::string> opened_urls;
    bool keep_awake = false;
};

}  // namespace engine
