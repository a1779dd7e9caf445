/*
 * Decrypts a promotion document, parses it as XML despite the name ParseJson, and spreads the
 * attributes of its "IDs" elements over static fields here and in AdIDs and AGameUtils. Control
 * runs from init through setDataObj and ParseJson to getIDs. The shared promo::config_stage
 * decides which attributes are read, and getIDs itself moves it on from Local to AGlobal to
 * Global. A malformed element throws, and values stored before that point stay in place.
 */
#include "promo/KorvaneAds.h"

#include <charconv>
#include <stdexcept>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "promo/AGameUtils.h"
#include "promo/AdIDs.h"
#include "promo/UtilsSdk.h"
#include "promo/config_stage.h"
#include "promo/cipher/string_cipher.h"
#include "promo/package_name.h"

namespace BriskoAdSdk {

std::string KorvaneAds::dataObj;
bool KorvaneAds::isDataRead = false;
std::string KorvaneAds::packageName;
std::string KorvaneAds::UR;
std::string KorvaneAds::AUR;
std::string KorvaneAds::GUR;
std::vector<std::string> KorvaneAds::arrpackages;
std::vector<std::string> KorvaneAds::arlist;
int KorvaneAds::Current_ScreenOrientation = 1;
int KorvaneAds::isadIDS_loadcounter = 0;
std::shared_ptr<pugi::xml_document> KorvaneAds::xmlObj;
bool KorvaneAds::HaltEverything = false;

// These are cleared together because they depend on each other: a leftover isDataRead could make
// setDataObj skip the next document, and a leftover xmlObj would let getIDs work on old data.
[[maybe_unused]] static const bool reset_store = (engine::Registry::get().add_static_reset([] {
    KorvaneAds::dataObj.clear();
    KorvaneAds::isDataRead = false;
    KorvaneAds::packageName.clear();
    KorvaneAds::UR.clear();
    KorvaneAds::AUR.clear();
    KorvaneAds::GUR.clear();
    KorvaneAds::arrpackages.clear();
    KorvaneAds::arlist.clear();
    KorvaneAds::Current_ScreenOrientation = 1;
    KorvaneAds::isadIDS_loadcounter = 0;
    KorvaneAds::xmlObj.reset();
    KorvaneAds::HaltEverything = false;
}), true);

namespace {

std::runtime_error element_error(int index, const std::string& what) {
    return std::runtime_error("promotion document: IDs element " + std::to_string(index) + ": " + what);
}

// As the platform's integer parse reads it: white space around, an optional sign, decimal digits,
// 32 bits.
int package_count(const pugi::xml_node& element, int index) {
    const pugi::xml_attribute a = element.attribute("NativePopupCount");
    // A missing attribute counts as 0, while one that is present but empty throws below.
    if (!a) return 0;
    std::string_view text = a.value();
    const auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so a plus is stripped by hand. "+5" gives 5;
    // "+-5" keeps its plus and is refused below, as is a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be consumed: "12x" stops early and "99999999999" does not fit an int, so
    // both throw.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw element_error(index, "\"NativePopupCount\" is not an integer: \"" + std::string(a.value()) + "\"");
    return n;
}

std::string required(const pugi::xml_node& element, const char* name, int index) {
    const pugi::xml_attribute a = element.attribute(name);
    // Only absence is an error; an attribute that is present but empty comes back as an empty
    // string.
    if (!a) throw element_error(index, std::string("no \"") + name + "\" attribute");
    return a.value();
}

}  // namespace

void KorvaneAds::init(const std::optional<std::string>& data) {
    if (HaltEverything) return;
    // Must be set before setDataObj, because getIDs, reached from there, reads it. Both values are
    // non-zero, which is all that getIDs tests. Without data the counter is still set but nothing
    // is parsed.
    isadIDS_loadcounter = data ? 2 : 1;
    engine::log::error("isadIDS_loadcounter " + std::to_string(isadIDS_loadcounter));
    if (data) setDataObj(EncryptStringSample::StringCipher::Decrypt(*data, AGameUtils::Cipher_Passwords()));
}

void KorvaneAds::setDataObj(const std::string& obj) {
    // In stage Global the flag is dropped, so a new document replaces the last one. In the other
    // stages the first document stored blocks later ones while the flag stays set.
    if (promo::config_stage == XML::Global) isDataRead = false;
    if (HaltEverything) return;
    engine::log::info("Setting Data for Parsing.");
    if (isDataRead) {
        engine::log::info("Data Already Set..:");
        return;
    }
    dataObj = obj;
    // Set before parsing, so a document that throws in ParseJson still counts as read.
    isDataRead = true;
    engine::log::info("isadIDS_loadcounter  " + std::to_string(isadIDS_loadcounter));
    ParseJson();
    engine::log::info("Successfully Read::::");
}

// Takes plain text, as nothing on this path decrypts, and neither consults nor changes isDataRead
// and HaltEverything.
void KorvaneAds::temp_parsingxml(const std::string& obj) {
    dataObj = obj;
    ParseJson();
}

void KorvaneAds::ParseJson() {
    // Loading goes into a fresh document that replaces xmlObj only on success, so a text that
    // fails to load leaves the last good one in place. getIDs runs either way: it then reads that
    // older document again, or throws if there has never been one.
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result loaded =
        doc->load_buffer(dataObj.data(), dataObj.size(), pugi::parse_default, pugi::encoding_utf8);
    if (loaded) xmlObj = std::move(doc);
    else
        engine::log::error(std::string("promotion document does not load: ") + loaded.description() + " at offset " +
                           std::to_string(loaded.offset));
    getIDs();
}

void KorvaneAds::getIDs() {
    if (!xmlObj) throw std::runtime_error("promotion document: none has loaded yet");
    int index = 0;
    // Later elements overwrite the results of earlier ones. The stage can change between them:
    // starting in Local with a non-zero counter, the first element moves it to AGlobal, the second
    // to Global without reading "DN", "UR" or "AUR", and the third reads those three again.
    for (const pugi::xml_node& E : xmlObj->document_element().children("IDs")) {
        ++index;
        const int N = package_count(E, index);
        AdIDs::NativePopupCount = N;
        UtilsSdk::Log("AdIDs.NativePopupCount = " + std::to_string(N));
        // Must come before the assign below, where a negative count cast to size_t would ask for a
        // huge vector.
        if (N < 0 || N > max_package_slots)
            throw element_error(index, "\"NativePopupCount\" " + std::to_string(N) + " is out of range");
        arrpackages.assign(static_cast<size_t>(N), std::string());

        if (engine::app::is_android()) {
            arlist.clear();
            for (int i = 1; i <= N; ++i) {
                // Slots are numbered from 1: a count of 3 looks for Package1, Package2 and
                // Package3, and a missing one is skipped.
                const pugi::xml_attribute slot = E.attribute(("Package" + std::to_string(i)).c_str());
                if (!slot) continue;
                GUR = slot.value();
                const std::optional<std::string> name = GetProductName(GUR);
                // Only entries whose package is not installed are listed. GUR is left holding the
                // last slot examined, whether it was listed or not.
                if (name && !isapppresent(*name)) arlist.push_back(GUR);
            }
        } else {
            engine::log::info("Else Android AdIcon");
        }

        // Read once per element, so a change of stage made below takes effect from the next
        // element.
        const XML stage = promo::config_stage;
        if (stage == XML::Local || stage == XML::Global) {
            AGameUtils::MORE_APPS_DN = required(E, "DN", index);
            UR = required(E, "UR", index);
            AUR = required(E, "AUR", index);
            if (stage == XML::Global) engine::log::info("Globalxml type complete");
        }

        if (stage == XML::Local) {
            engine::log::info("XML Type Changed Local to AGlobal");
            promo::config_stage = XML::AGlobal;
        } else if (stage == XML::AGlobal && isadIDS_loadcounter != 0) {
            // Clearing the counter along with the move means another pass through AGlobal stays
            // there until init sets the counter again.
            promo::config_stage = XML::Global;
            isadIDS_loadcounter = 0;
            engine::log::info("Acount type complete");
        }
    }
}

std::optional<std::string> KorvaneAds::GetProductName(const std::string& getstringname) {
    engine::log::error("getstringname     " + getstringname);
    return promo::package_name_in(getstringname, promo::NoExtension::Throw);
}

// Off Android this is false without asking the platform about the package.
bool KorvaneAds::isapppresent(const std::string& appname) {
    return engine::app::is_android() && engine::app::is_installed(appname);
}

std::string KorvaneAds::getaddsurlpackage() {
    if (arrpackages.empty()) return "";
    return arrpackages[static_cast<size_t>(engine::random::range(0, static_cast<int>(arrpackages.size())))];
}

}  // namespace BriskoAdSdk
