/*
 * Defines the static results of parsing a promotion document and returns them to zero and empty on
 * a static reset.
 */
#include "promo/AdIDs.h"

#include "engine/registry.h"

namespace BriskoAdSdk {

int AdIDs::NativePopupCount = 0;
std::string AdIDs::AppName;
std::string AdIDs::AppBundleID;

[[maybe_unused]] static const bool reset_ad_ids = (engine::Registry::get().add_static_reset([] {
    AdIDs::NativePopupCount = 0;
    AdIDs::AppName.clear();
    AdIDs::AppBundleID.clear();
}), true);

}  // namespace BriskoAdSdk
