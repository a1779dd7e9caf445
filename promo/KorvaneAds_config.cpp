// KorvaneAds::setConfig: the request side of the store, apart from the parse so that the parse
// can be fuzzed without the HTTP client.
#include "engine/log.h"
#include "promo/AdIDs.h"
#include "promo/KorvaneAds.h"
#include "promo/NetworkHandler.h"
#include "promo/UtilsSdk.h"

namespace BriskoAdSdk {

void KorvaneAds::setConfig(bool debugMode, const std::string& mpackageName, const std::string& AppName,
                           const std::string& AppBundleVersion, NetworkHandler& networkHandObj, int screen_Orientation) {
    Current_ScreenOrientation = screen_Orientation;
    engine::log::info("KorvaneAds version 1.0");
    HaltEverything = !UtilsSdk::isInternetConnected();
    UtilsSdk::isDebugOn = debugMode;
    if (HaltEverything) {
        isadIDS_loadcounter = 1;
        engine::log::info("No internet connection: no ads to expect");
        return;
    }
    networkHandObj.seturl();
    packageName = mpackageName;
    networkHandObj.Package(mpackageName);
    AdIDs::AppName = AppName;
    AdIDs::AppBundleID = AppBundleVersion;
}

}  // namespace BriskoAdSdk
