/*
 * Holds static names for the promotion code, and asks the platform or the settings for the package
 * name and pass phrase on each call, caching neither.
 */
#include "promo/AGameUtils.h"

#include "engine/app.h"
#include "engine/registry.h"

std::string AGameUtils::PRODUCT_NAME;
std::string AGameUtils::MORE_APPS_DN;

[[maybe_unused]] static const bool reset_game_utils = (engine::Registry::get().add_static_reset([] {
    AGameUtils::PRODUCT_NAME.clear();
    AGameUtils::MORE_APPS_DN.clear();
}), true);

std::string AGameUtils::PACKAGE_NAME() { return engine::app::package_name(); }

std::string AGameUtils::Cipher_Passwords() { return engine::app::setting("Cipher_Passwords"); }
