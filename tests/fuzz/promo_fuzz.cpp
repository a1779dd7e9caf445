// Whatever a promotion endpoint serves reaches the game: enciphered documents, deciphered XML and
// icon bytes. None of it may crash, leak or hang the game, and what the store keeps must be usable.
// The first byte picks the path; the rest is the input.
//   0: a stage byte, then the body of a response, deciphered and parsed (KorvaneAds.init)
//   1: a stage byte, then deciphered document text, parsed (KorvaneAds.temp_parsingxml)
//   2: icon bytes to the image loader
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/assets.h"
#include "engine/registry.h"
#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo/package_name.h"
#include "promo_platform.h"

namespace {

using BriskoAdSdk::KorvaneAds;

// Every listed entry names a game that is not installed; the package array stays within bounds.
void check_store() {
    for (const std::string& url : KorvaneAds::arlist) {
        const auto name = promo::package_name_in(url, promo::NoExtension::Keep);
        if (!name || *name == promo_fuzz::installed_package) __builtin_trap();
    }
    if (KorvaneAds::arrpackages.size() > static_cast<size_t>(KorvaneAds::max_package_slots)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    engine::Registry::get().reset_statics();
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const XML stages[] = {XML::Local, XML::AGlobal, XML::Global};
        switch (data[0] % 3) {
            case 0:
                Korvanelocal::xmltype = stages[static_cast<uint8_t>(input[0]) % 3];
                KorvaneAds::init(input.substr(1));
                break;
            case 1:
                Korvanelocal::xmltype = stages[static_cast<uint8_t>(input[0]) % 3];
                KorvaneAds::temp_parsingxml(input.substr(1));
                break;
            default: {
                engine::Texture texture;
                const std::vector<uint8_t> bytes(input.begin(), input.end());
                if (texture.load_image(bytes) &&
                    texture.pixels.size() != static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4)
                    __builtin_trap();
                return 0;
            }
        }
    } catch (const std::exception&) {
        // The listener's "Ads Not Initialized": a document the game cannot use.
    }
    check_store();
    return 0;
}
