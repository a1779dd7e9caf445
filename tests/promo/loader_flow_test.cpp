// The promotion flow of the start-up scene against a real loopback server: the local file, the
// AGlobal and Global endpoints, the hand-over to the prefetch, and how each failure ends it.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/scenes.h"
#include "promo/AGameUtils.h"
#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo_support.h"

namespace {

using BriskoAdSdk::KorvaneAds;
using promo_test::Ids;

// What the flow has reached: the stage, the outcome counter and the icon list.
struct Step {
    XML stage;
    // Stays 0 while the flow is under way, becomes 1 when a request fails or cannot be sent, and 2
    // once the Global document has been applied.
    int counter;
    std::vector<std::string> list;
    friend bool operator==(const Step&, const Step&) = default;
    // Lets a failed comparison print readable steps; the stage appears as its number.
    friend std::ostream& operator<<(std::ostream& os, const Step& s) {
        os << "{stage " << static_cast<int>(s.stage) << ", counter " << s.counter << ", [";
        for (auto& u : s.list) os << u << " ";
        return os << "]}";
    }
};

// Copies the three static values, so a stored Step does not change when the flow moves on.
Step now() { return {Korvanelocal::xmltype, KorvaneAds::isadIDS_loadcounter, KorvaneAds::arlist}; }

struct LoaderFlow : ::testing::Test {
    // Declared before the game and the addresses: the addresses are built from it, and members are
    // destroyed in reverse order, so the game goes before the server it talks to.
    promo_test::Site site;
    std::unique_ptr<testkit::Game> game;

    std::string A = site.icon_url("com.maker.alpha"), B = site.icon_url("com.maker.bravo"),
                C = site.icon_url("com.maker.charlie"), D = site.icon_url("com.maker.delta"),
                E = site.icon_url("com.maker.echo");

    // NativePopupCount gives the number of PackageN entries, counted from 1. UR is the endpoint of
    // stage Global and AUR that of stage AGlobal.
    Ids local_ids() const {
        return {{"NativePopupCount", "2"}, {"Package1", A}, {"Package2", B}, {"DN", "Brawl Games"},
                {"UR", site.url("global.xml")}, {"AUR", site.url("aglobal.xml")}};
    }
    // No DN, UR or AUR: stage AGlobal does without them, and the flow goes on to the Global
    // endpoint it learned from the local file.
    Ids aglobal_ids() const { return {{"NativePopupCount", "1"}, {"Package1", C}}; }
    // Each document lists different games, so the current list shows which document was applied
    // last.
    Ids global_ids() const {
        return {{"NativePopupCount", "2"}, {"Package1", D}, {"Package2", E}, {"DN", "Brawl Games Global"},
                {"UR", site.url("global.xml")}, {"AUR", site.url("aglobal.xml")}};
    }

    // All five icons are served, so an icon absent from a test's requests was not asked for,
    // rather than not found.
    LoaderFlow() {
        for (auto* p : {"com.maker.alpha", "com.maker.bravo", "com.maker.charlie", "com.maker.delta", "com.maker.echo"})
            site.put_icon(p, {200, 10, 10});
    }

    // Documents have to be put on the site before the flow asks for them. The scene time is how
    // many seconds the loader's window stays open; after it no further request is sent.
    void start(const std::string& local_file, const nlohmann::json& extra = nlohmann::json::object(), float scenetime = 10) {
        game = std::make_unique<testkit::Game>(promo_test::startup_game(local_file, scenetime), promo_test::scenario(extra));
    }
    void start() { start(promo_test::seal(promo_test::document({local_ids()}))); }

    // Every distinct state the flow passes through in `seconds`, starting with the one it starts in.
    std::vector<Step> steps(double seconds) {
        // Recorded before the first frame, which is why the expected lists begin with the empty
        // Local state.
        std::vector<Step> seen{now()};
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            game->frames(1);
            // Compares with the last state only, so a state that returns later is listed again.
            // Changes within one frame show up as a single step, as when the local file replaces
            // the list and the stage moves on together.
            if (!(now() == seen.back())) seen.push_back(now());
        }
        return seen;
    }
};

TEST_F(LoaderFlow, OnAGoodConnectionTheLocalFileAndBothEndpointsEachReplaceTheListThenTheIconsArePrefetched) {
    site.put_sealed("aglobal.xml", {aglobal_ids()});
    site.put_sealed("global.xml", {global_ids()});
    start();
    EXPECT_EQ(steps(3), (std::vector<Step>{{XML::Local, 0, {}},
                                           {XML::AGlobal, 0, {A, B}},
                                           {XML::Global, 0, {C}},
                                           {XML::Global, 2, {D, E}}}));
    // The AGlobal list {C} is replaced before the prefetch begins, so C is not requested although
    // the site serves it.
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{site.url("aglobal.xml"), site.url("global.xml"), D, E}));
    EXPECT_EQ(AGameUtils::MORE_APPS_DN, "Brawl Games Global");
    EXPECT_FALSE(Korvanelocal::onetimecall);
    EXPECT_TRUE(game->logged("XML Type Changed Local to AGlobal"));
    EXPECT_TRUE(game->logged("Acount type complete"));
    EXPECT_TRUE(game->logged("Globalxml type complete"));
    std::vector<std::string> cached;
    for (auto& e : game->events("file")) cached.push_back(e["path"]);
    EXPECT_EQ(cached, (std::vector<std::string>{"com.maker.delta.png", "com.maker.echo.png"}));
}

// Nothing is put at aglobal.xml, so the request gets a 404. The Global endpoint would answer, but
// the flow does not go on to it.
TEST_F(LoaderFlow, AFailedAGlobalRequestEndsTheFlowWithTheLocalListAndNoPrefetch) {
    site.put_sealed("global.xml", {global_ids()});
    start();
    EXPECT_EQ(steps(5), (std::vector<Step>{{XML::Local, 0, {}}, {XML::AGlobal, 0, {A, B}}, {XML::AGlobal, 1, {A, B}}}));
    EXPECT_EQ(promo_test::requested(*game), std::vector<std::string>{site.url("aglobal.xml")});
    EXPECT_FALSE(Korvanelocal::onetimecall);
}

// The counter is 1, as after a failed AGlobal request, yet here the prefetch runs. What differs is
// the stage reached, so the counter alone does not tell whether icons will be fetched.
TEST_F(LoaderFlow, AFailedGlobalRequestEndsTheFlowWithTheAGlobalListAndPrefetchesIt) {
    site.put_sealed("aglobal.xml", {aglobal_ids()});
    start();
    EXPECT_EQ(steps(3), (std::vector<Step>{{XML::Local, 0, {}},
                                           {XML::AGlobal, 0, {A, B}},
                                           {XML::Global, 0, {C}},
                                           {XML::Global, 1, {C}}}));
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{site.url("aglobal.xml"), site.url("global.xml"), C}));
}

TEST_F(LoaderFlow, ABodyFromTheHostsErrorPageCountsAsAFailedRequest) {
    site.put("aglobal.xml", std::string("<html><body class=\"site-info\">No such site</body></html>"));
    site.put_sealed("global.xml", {global_ids()});
    start();
    EXPECT_EQ(steps(3).back(), (Step{XML::AGlobal, 1, {A, B}}));
    EXPECT_EQ(promo_test::requested(*game), std::vector<std::string>{site.url("aglobal.xml")});
}

// Unlike the error page, this body counts as received: the stage moves on to Global with the local
// list {A, B} in place again, and the Global document then replaces it as usual.
TEST_F(LoaderFlow, ABodyThatDoesNotDecipherReappliesThePreviousDocument) {
    site.put("aglobal.xml", std::string("this is no promotion document"));
    site.put_sealed("global.xml", {global_ids()});
    start();
    EXPECT_EQ(steps(3), (std::vector<Step>{{XML::Local, 0, {}},
                                           {XML::AGlobal, 0, {A, B}},
                                           {XML::Global, 0, {A, B}},
                                           {XML::Global, 2, {D, E}}}));
    EXPECT_TRUE(game->logged("promotion document does not load"));
}

TEST_F(LoaderFlow, WithoutConnectivityNothingIsRequestedAndTheFlowEndsWithTheLocalList) {
    start(promo_test::seal(promo_test::document({local_ids()})), {{"device", {{"network", false}}}});
    // The local file is still applied, since it needs no network. The counter then goes to 1
    // without any request having been sent.
    EXPECT_EQ(steps(3), (std::vector<Step>{{XML::Local, 0, {}}, {XML::AGlobal, 0, {A, B}}, {XML::AGlobal, 1, {A, B}}}));
    EXPECT_TRUE(KorvaneAds::HaltEverything);
    EXPECT_TRUE(promo_test::requested(*game).empty());
    EXPECT_FALSE(Korvanelocal::onetimecall);
}

TEST_F(LoaderFlow, InstalledGamesAreLeftOutOfTheList) {
    start(promo_test::seal(promo_test::document({local_ids()})), {{"device", {{"installed", {"com.maker.alpha"}}}}});
    game->frames(2);
    // The document still counts two packages; the installed one is skipped while the list is
    // built, so the result is shorter than NativePopupCount.
    EXPECT_EQ(KorvaneAds::arlist, std::vector<std::string>{B});
}

TEST_F(LoaderFlow, WhenTheWindowClosesFirstTheFlowStopsWhereItStands) {
    site.put_sealed("aglobal.xml", {aglobal_ids()});
    site.put_sealed("global.xml", {global_ids()});
    // The window closes while the AGlobal request is in flight.
    start(promo_test::seal(promo_test::document({local_ids()})), nlohmann::json::object(), 0.04f);
    // The window of 0.04 seconds is about 2.4 frames at sixty a second: long enough for the first
    // request to go out, too short for the second. The Global document is on the site, so only the
    // closed window can keep it from being requested.
    game->seconds(5);
    EXPECT_EQ(promo_test::requested(*game), std::vector<std::string>{site.url("aglobal.xml")});
    EXPECT_FALSE(Korvanelocal::onetimetimer);
    EXPECT_FALSE(Korvanelocal::onetimecall);
}

TEST_F(LoaderFlow, AfterTheWindowClosedNoRequestIsSentEvenByANewLoader) {
    // A document without "IDs" changes nothing, so the flow waits in stage AGlobal.
    site.put("aglobal.xml", promo_test::seal("<?xml version=\"1.0\"?><Root/>"));
    start(promo_test::seal(promo_test::document({local_ids()})), nlohmann::json::object(), 1.0f);
    // Runs past the one-second window, so that the flow has stopped before the scenes change.
    game->seconds(3);
    EXPECT_EQ(Korvanelocal::xmltype, XML::AGlobal);
    EXPECT_FALSE(Korvanelocal::onetimetimer);
    // Going through Menu destroys the first loader, and loading Startup again creates a new one.
    // The closed window is remembered in static state that outlives both scenes, so the new loader
    // sends nothing either.
    engine::scenes::load("Menu");
    game->frames(2);
    engine::scenes::load("Startup");
    game->seconds(3);
    EXPECT_EQ(promo_test::requested(*game), std::vector<std::string>{site.url("aglobal.xml")});
}

TEST_F(LoaderFlow, AResponseArrivingAfterTheLoaderWasDestroyedIsNeverDelivered) {
    site.put_sealed("aglobal.xml", {aglobal_ids()});
    start();
    while (promo_test::requested(*game).empty()) game->frames(1);
    // The loop above stops as soon as the request is recorded, so the loader is destroyed while
    // its answer is still on the way. The two seconds that follow give that answer time to arrive
    // and change something.
    engine::scenes::load("Menu");
    game->seconds(2);
    EXPECT_EQ(now(), (Step{XML::AGlobal, 0, {A, B}}));
    EXPECT_FALSE(game->logged("NetworkCallSuccess"));
}

// The Global response is well formed but cannot be used: the listener reports it, and what the
// parse had replaced before it stopped stays.
struct UnusableDocument {
    const char* what;
    Ids ids;
    // True if the Global list {D, E} is in place when the parse stops, false if the AGlobal list
    // {C} is still there.
    bool list_replaced;
};

TEST_F(LoaderFlow, AnUnusableGlobalDocumentStopsTheParseWithAdsNotInitialized) {
    auto without = [&](const std::string& name) {
        Ids ids = global_ids();
        std::erase_if(ids, [&](auto& a) { return a.first == name; });
        return ids;
    };
    Ids not_a_number = global_ids();
    // Index 0 is NativePopupCount, so this depends on the order of the entries in global_ids().
    not_a_number[0].second = "two";
    // The count is read before the list is touched, so a bad one leaves {C}. DN, UR and AUR are
    // needed only after the packages have been stored, so without one of them the list is already
    // {D, E}.
    const UnusableDocument cases[] = {{"no DN", without("DN"), true},
                                      {"no UR", without("UR"), true},
                                      {"no AUR", without("AUR"), true},
                                      {"a count that is not an integer", not_a_number, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // start() builds the new game before the assignment releases the old one. Resetting first
        // keeps two games from being alive together.
        game.reset();
        site.put_sealed("aglobal.xml", {aglobal_ids()});
        site.put_sealed("global.xml", {c.ids});
        start();
        game->seconds(3);
        EXPECT_TRUE(game->logged("Ads Not Initialized"));
        const std::vector<std::string> expected = c.list_replaced ? std::vector<std::string>{D, E} : std::vector<std::string>{C};
        EXPECT_EQ(KorvaneAds::arlist, expected);
    }
}

// The local file, read directly on other platforms and through a web request on Android.
struct LocalFileCase {
    const char* what;
    const char* platform;
    bool present;
    // Whether the local file holds a sealed document or plain garbage. It is true for the rows
    // with a missing file, so that only the absence can cause the failure.
    bool usable;
    const char* logged;
};

TEST_F(LoaderFlow, AnUnreadableLocalFileLeavesTheStoreEmptyAndSendsNothing) {
    // The same fault is logged differently by platform. In the last row the loader tries to fall
    // back on the previous document, as it does for a bad response, but none has been loaded at
    // this point.
    const LocalFileCase cases[] = {
        {"missing, Android", "Android", false, true, "filenotfound"},
        {"missing, desktop", "Linux", false, true, "Ads Not Initialized"},
        {"undecipherable, desktop", "Linux", true, false, "Ads Not Initialized"},
        {"undecipherable, Android", "Android", true, false, "promotion document: none has loaded yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.reset();
        const std::string local = c.usable ? promo_test::seal(promo_test::document({local_ids()})) : "garbage";
        // A file is made absent through the GameId: with "other" the loader looks for a name that
        // the game's files do not contain.
        start(local, {{"device", {{"platform", c.platform}}}, {"settings", {{"GameId", c.present ? "brawl" : "other"}}}});
        game->seconds(2);
        EXPECT_TRUE(game->logged(c.logged));
        EXPECT_EQ(now(), (Step{XML::Local, 0, {}}));
        EXPECT_TRUE(promo_test::requested(*game).empty());
    }
}

// AUR is still there, so the AGlobal request would have an address. The parse stops at the absent
// UR before the stage advances, and so nothing is sent.
TEST_F(LoaderFlow, ALocalFileWithoutAGlobalEndpointStopsInStageLocalOnTheDesktop) {
    Ids no_ur = local_ids();
    std::erase_if(no_ur, [](auto& a) { return a.first == "UR"; });
    start(promo_test::seal(promo_test::document({no_ur})), {{"device", {{"platform", "Linux"}}}});
    game->seconds(2);
    EXPECT_TRUE(game->logged("Ads Not Initialized"));
    EXPECT_EQ(Korvanelocal::xmltype, XML::Local);
    EXPECT_TRUE(promo_test::requested(*game).empty());
}

}  // namespace
