/*
 * Takes connectivity from the engine's HTTP layer and filters debug messages through one
 * process-wide switch, which a static reset turns off again.
 */
#include "promo/UtilsSdk.h"

#include "engine/http.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace BriskoAdSdk {

bool UtilsSdk::isDebugOn = false;

[[maybe_unused]] static const bool reset_utils =
    (engine::Registry::get().add_static_reset([] { UtilsSdk::isDebugOn = false; }), true);

bool UtilsSdk::isInternetConnected() { return engine::http::reachable(); }

void UtilsSdk::Log(std::string_view msg) {
    if (isDebugOn) engine::log::info(msg);
}

}  // namespace BriskoAdSdk
