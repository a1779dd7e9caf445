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
    std::vector<std::string> opened_urls;
    bool keep_awake = false;
};

}  // namespace engine
