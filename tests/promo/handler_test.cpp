// NetworkHandler: one request, one report to its listener.
#include <gtest/gtest.h>

#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo/NetworkHandler.h"
#include "promo_support.h"

namespace {

// Writes down every report it gets.
class RecordingListener : public BriskoAdSdk::BriskoNetworkHandlerDelegate {
public:
    // Both kinds of report go into one list with a prefix, so a single comparison checks their
    // kind, text, number and order.
    std::vector<std::string> reports;
    void NetworkCallFailure(std::string errorMsg) override { reports.push_back("failure: " + errorMsg); }
    void NetworkCallSuccess(std::string data) override { reports.push_back("success: " + data); }
    static void reflect(engine::TypeBuilder<RecordingListener>& t) { t.base<BriskoAdSdk::BriskoNetworkHandlerDelegate>(); }
};
// Registers the type under its name, which the scene text in start() uses to create the listener.
BRAWL_COMPONENT(RecordingListener)

struct Handler : ::testing::Test {
    promo_test::Site site;
    std::unique_ptr<testkit::Game> game;
    // Owned by the game's scene, so it is valid only as long as that game lives; start() looks it
    // up again for each new game.
    RecordingListener* listener = nullptr;

    void start(const nlohmann::json& extra = nlohmann::json::object()) {
        game = std::make_unique<testkit::Game>(
            testkit::Game::Files{{"scenes/Main.json", R"({"objects": [{"name": "L", "components": [{"type": "RecordingListener"}]}]})"}},
            promo_test::scenario(extra));
        listener = game->find("L")->get_component<RecordingListener>();
    }
    // Needs start() first, because it dereferences the listener. The address is set before Package
    // sends the request. Some tests drop the returned pointer at once and still expect a report,
    // so a pending request has to keep its handler alive.
    std::shared_ptr<BriskoAdSdk::NetworkHandler> send(const std::string& path) {
        auto h = std::make_shared<BriskoAdSdk::NetworkHandler>(*listener);
        h->url = site.url(path);
        h->Package("com.brawl.game");
        return h;
    }
};

TEST_F(Handler, AReceivedBodyIsReportedOnceAsASuccess) {
    site.put("doc.txt", std::string("enciphered text"));
    start();
    auto h = send("doc.txt");
    game->seconds(1);
    EXPECT_EQ(listener->reports, std::vector<std::string>{"success: enciphered text"});
    // After its report the handler lets go of the listener, so the second Package call below
    // cannot add another entry.
    EXPECT_FALSE(h->networkDelegate);
    h->Package("again");
    game->seconds(1);
    EXPECT_EQ(listener->reports.size(), 1u);
}

TEST_F(Handler, AnHttpErrorIsReportedAsAFailureWithItsText) {
    // Nothing was put on the site, so the request gets a 404.
    start();
    send("missing.txt");
    game->seconds(1);
    EXPECT_EQ(listener->reports, std::vector<std::string>{"failure: HTTP/1.1 404"});
}

TEST_F(Handler, AHostsErrorPageIsReportedAsNoAdFileFound) {
    // This page arrives as an ordinary successful response; its content alone turns it into a
    // failure.
    site.put("doc.txt", std::string("<div id=\"site-info\">parked</div>"));
    start();
    send("doc.txt");
    game->seconds(1);
    EXPECT_EQ(listener->reports, std::vector<std::string>{"failure: No Ad File Found"});
}

TEST_F(Handler, WithoutConnectivityNothingIsSentAndTheListenerHearsNothing) {
    start({{"device", {{"network", false}}}});
    send("doc.txt");
    game->seconds(1);
    EXPECT_TRUE(game->logged("Internet Not Available..."));
    EXPECT_TRUE(promo_test::requested(*game).empty());
    // Silence here means that whoever sends the request has to notice lost connectivity itself;
    // the loader's flow does so and still ends with its counter at 1.
    EXPECT_TRUE(listener->reports.empty());
}

TEST_F(Handler, TheUrlIsTheEndpointOfTheCurrentStage) {
    start();
    BriskoAdSdk::KorvaneAds::UR = "global";
    BriskoAdSdk::KorvaneAds::AUR = "aglobal";
    // UR serves stage Global and AUR stage AGlobal. Stage Local has no endpoint, so the address
    // stays as it was.
    const std::pair<XML, const char*> cases[] = {{XML::Local, "as set"}, {XML::AGlobal, "aglobal"}, {XML::Global, "global"}};
    for (auto [stage, url] : cases) {
        // Package is not called here, so a plain local object will do where send() needs a shared
        // one.
        BriskoAdSdk::NetworkHandler h(*listener);
        h.url = "as set";
        Korvanelocal::xmltype = stage;
        h.seturl();
        EXPECT_EQ(h.url, url);
    }
}

}  // namespace
