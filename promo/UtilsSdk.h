#pragma once
// Connectivity and the promotion code's own debug log.
#include <string_view>

namespace BriskoAdSdk {

class UtilsSdk {
public:
    // Switches Log on; the loader passes false.
    static bool isDebugOn;
    // Reachable through a local-area network or a carrier data network.
    static bool isInternetConnected();
    // Writes to the engine log only while isDebugOn.
    static void Log(std::string_view msg);
};

}  // namespace BriskoAdSdk
