#pragma once
// What the last parse of a promotion document found, for the ad layer.
#include <string>

namespace BriskoAdSdk {

class AdIDs {
public:
    // The package count N of the last "IDs" element parsed.
    static int NativePopupCount;
    static std::string AppName;
    static std::string AppBundleID;
};

}  // namespace BriskoAdSdk
