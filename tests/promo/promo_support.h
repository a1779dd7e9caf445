#pragma once
// Promotion test helpers: documents written and sealed on the fly, PNG icons, a promotion site
// served by the loopback server, and a game whose start-up scene runs the loader.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/promo_server.h"
#include "engine/assets.h"
#include "testkit/testkit.h"

namespace promo_test {

inline constexpr const char* pass_phrase = "Tq7Lw2Xr9Pz4Kd1M";

// The attributes of one "IDs" element, in order.
using Ids = std::vector<std::pair<std::string, std::string>>;

// <?xml ...?><Root><IDs .../>...</Root>, values escaped.
std::string document(const std::vector<Ids>& elements);
std::string seal(const std::string& plain);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// A small PNG of one colour.
std::vector<uint8_t> png(Rgb colour, int size = 4);
// The colour of a decoded icon's first pixel; nullopt when it holds no decoded image.
std::optional<Rgb> colour_of(const std::shared_ptr<engine::Sprite>& sprite);

// A folder served over loopback HTTP.
class Site {
public:
    Site();
    std::string url(const std::string& path) const { return server_->base_url() + "/" + path; }
    void put(const std::string& path, const std::string& bytes) const { folder_.write(path, bytes); }
    void put(const std::string& path, const std::vector<uint8_t>& bytes) const;
    void put_sealed(const std::string& path, const std::vector<Ids>& elements) const { put(path, seal(document(elements))); }
    // icons/<package>.png
    std::string icon_url(const std::string& package) const { return url("icons/" + package + ".png"); }
    void put_icon(const std::string& package, Rgb colour) const { put("icons/" + package + ".png", png(colour)); }

private:
    testkit::TempDir folder_;
    std::unique_ptr<brawl::PromoServer> server_;
};

// A scenario with the test pass phrase and GameId "brawl", merged with `extra`.
std::string scenario(const nlohmann::json& extra = nlohmann::json::object());

// Build list "Startup" (the loader, window `scenetime`, and the surviving "LoadAdIcon"), "Menu"
// (empty), and the local configuration brawlUserDetails.xml holding `local_file`.
testkit::Game::Files startup_game(const std::string& local_file, float scenetime = 10.0f);

// The requests of the run, in order (the trace's `http` events).
std::vector<std::string> requested(const testkit::Game& g);

// A file of the game's own content folder.
std::string content_file(const std::string& relative);

// Build list "Menu": a canvas holding the game's promotion icon (content/templates/promo_icon.json),
// inactive until the test has filled the list, and the surviving "LoadAdIcon" prefetcher.
testkit::Game::Files menu_game();

}  // namespace promo_test
