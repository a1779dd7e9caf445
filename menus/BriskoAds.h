#pragma once
// The ads facade: what the menus need of the ad-mediation service, the rating and more-games
// links. The addresses come from the build settings ("RateUsUrl", "MoreGamesUrl").
#include <string_view>

#include "engine/object.h"
#include "engine/registry.h"

class BriskoAds : public engine::Component {
public:
    // The facade of the loaded scenes, looked up the first time and then remembered. When no
    // scene carries one, one is made, so a rate button works in any scene.
    static BriskoAds* Instance();

    // Keeps the first facade across scene loads; a later copy removes itself.
    void awake() override;

    void RateUs();
    void MoreApps();

    static void reflect(engine::TypeBuilder<BriskoAds>& t) {
        t.op("RateUs", &BriskoAds::RateUs).op("MoreApps", &BriskoAds::MoreApps);
    }

private:
    void open_setting(std::string_view key, std::string_view what);
};
