/*
 * Keeps one shared facade and turns its two requests into opened addresses. Both requests go
 * through open_setting, which logs an empty address or an exception thrown while opening, so the
 * calling button handler carries on.
 */
#include "menus/BriskoAds.h"

#include <exception>
#include <string>

#include "engine/app.h"
#include "engine/log.h"

namespace {
engine::Ref<BriskoAds> instance_;
[[maybe_unused]] const bool reset_ads = (engine::Registry::get().add_static_reset([] { instance_ = nullptr; }), true);
}  // namespace

BriskoAds* BriskoAds::Instance() {
    if (instance_) return instance_.get();
    if (auto* found = engine::find_object_of_type<BriskoAds>()) {
        instance_ = found;
    } else if (auto* holder = engine::create_object("BriskoAds")) {
        holder->add_component<BriskoAds>();  // its awake publishes it
    }
    return instance_.get();
}

void BriskoAds::awake() {
    // A facade that Instance() found before its awake ran is already in instance_; comparing with
    // this keeps it from destroying itself.
    if (instance_ && instance_.get() != this) {
        engine::destroy(this);
        return;
    }
    instance_ = this;
    // Only an object without a parent is kept across loads; a facade placed under another object
    // is left to that object's lifetime.
    if (!game_object().parent()) game_object().dont_destroy_on_load();
}

void BriskoAds::RateUs() { open_setting("RateUsUrl", "rating"); }

void BriskoAds::MoreApps() { open_setting("MoreGamesUrl", "more-games"); }

void BriskoAds::open_setting(std::string_view key, std::string_view what) {
    const std::string url = engine::app::setting(key);
    if (url.empty()) {
        engine::log::error("BriskoAds: no " + std::string(what) + " address in the build settings (" + std::string(key) + ")");
        return;
    }
    try {
        engine::app::open_url(url);
    } catch (const std::exception& e) {
        engine::log::error("BriskoAds: could not open the " + std::string(what) + " address " + url + ": " + e.what());
    }
}

BRAWL_COMPONENT(BriskoAds)
