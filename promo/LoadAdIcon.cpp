/*
 * Walks the icon list as a chain: loadAddsicon picks the entry at iterateicon and starts the task,
 * which makes sure that icon is cached, advances the index and calls loadAddsicon again. Because
 * the index moves only after success, a failed download ends the walk and the next call retries
 * the same entry.
 */
#include "promo/LoadAdIcon.h"

#include <exception>
#include <stdexcept>

#include "engine/app.h"
#include "engine/log.h"
#include "promo/KorvaneAds.h"
#include "promo/fetch.h"
#include "promo/icon_cache.h"
#include "promo/icon_image.h"

using BriskoAdSdk::KorvaneAds;

void LoadAdIcon::awake() { game_object().dont_destroy_on_load(); }

void LoadAdIcon::loadAddsicon() {
    try {
        const std::vector<std::string>& list = engine::app::is_android() ? KorvaneAds::arlist : KorvaneAds::arrpackages;
        // Covers both an empty list and the end of the walk: with 3 entries the walk stops at
        // index 3.
        if (iterateicon < 0 || static_cast<size_t>(iterateicon) >= list.size()) return;
        url = list[static_cast<size_t>(iterateicon)];
        const auto package = KorvaneAds::GetProductName(url);
        // The package array is never filled: its empty slots name no game.
        if (!package) throw std::invalid_argument("no package name in \"" + url + "\"");
        tempaddpackage = *package;
        engine::start_task(*this, Temp_atbackend_GetAddPackage());
    } catch (const std::exception& e) {
        engine::log::error("LoadAdIcon Not Loaded");
        engine::log::warning(e.what());
    }
}

engine::Task LoadAdIcon::Temp_atbackend_GetAddPackage() {
    // The cache is keyed by package name, so a new URL for an already cached game is not
    // downloaded.
    if (promo::icon_cache::exists(tempaddpackage)) {
        engine::log::error("LoadAdIcon   iterateicon    " + std::to_string(iterateicon) + "tempaddpackage   " + tempaddpackage);
        // Waiting a frame spreads a run of cached entries over several frames instead of walking
        // them in one go.
        co_await engine::next_frame();
    } else {
        const auto request = promo::fetch_icon(url);
        if (request) co_await engine::wait_for(*request);
        // A body that is no image (a portal's page, say) would sit in the cache for good.
        if (!request || request->failed() || !promo::new_icon_texture()->load_image(request->bytes())) {
            if (request) promo::icon_failed(url, *request);
            engine::log::info("Internet not connected-- couldnot find icon");
            co_return;
        }
        promo::icon_cache::write(tempaddpackage, request->bytes());
    }
    ++iterateicon;
    loadAddsicon();
}

BRAWL_COMPONENT(LoadAdIcon)
