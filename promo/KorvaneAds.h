#pragma once
// The promotion configuration store: deciphers and parses promotion documents into the list of
// icon URLs of games that are not installed, and the endpoints of the next stages. It lives for
// the process; the icon carousel reads arlist at any time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace BriskoAdSdk {

class NetworkHandler;

class KorvaneAds {
public:
    static std::string dataObj;
    static bool isDataRead;
    static std::string packageName;
    static std::string UR;
    static std::string AUR;
    static std::string GUR;
    // Sized to the package count by each parse and never filled.
    static std::vector<std::string> arrpackages;
    // Icon URLs of promoted games that are not installed: the carousel's source (Android).
    static std::vector<std::string> arlist;
    static constexpr int ScreenOrientation_Landscape = 1;
    static int Current_ScreenOrientation;
    // 0 none or consumed, 1 failed or no connectivity, 2 document received.
    static int isadIDS_loadcounter;
    // The last document that loaded; its root element is what a parse reads.
    static std::shared_ptr<pugi::xml_document> xmlObj;
    // No connectivity at the last setConfig: init and setDataObj do nothing.
    static bool HaltEverything;

    // A parse refuses a "NativePopupCount" above this: no real configuration promotes more games,
    // and the slots are walked one by one.
    static constexpr int max_package_slots = 4096;

    // Sends the request of the current stage through the handler, when there is connectivity.
    static void setConfig(bool debugMode, const std::string& mpackageName, const std::string& AppName,
                          const std::string& AppBundleVersion, NetworkHandler& networkHandObj, int screen_Orientation);
    // A response body, or nullopt when the request failed. Throws when the parse fails.
    static void init(const std::optional<std::string>& data);
    static void setDataObj(const std::string& obj);
    // Parses without the isDataRead latch; the local file enters here.
    static void temp_parsingxml(const std::string& obj);
    // A document that does not load re-applies the previous one; throws when there is none.
    static void ParseJson();
    // Throws std::runtime_error, naming the element and attribute, on a document it cannot use.
    static void getIDs();
    static std::optional<std::string> GetProductName(const std::string& getstringname);
    static bool isapppresent(const std::string& appname);
    static std::string getaddsurlpackage();
};

}  // namespace BriskoAdSdk
