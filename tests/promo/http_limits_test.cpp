// Servers that misbehave: bodies over the limit of their kind of request, a server that never
// answers, and an icon that never decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "promo/KorvaneAds.h"
#include "promo/fetch.h"
#include "promo_support.h"
#include "raw_http_server.h"

namespace {

using promo_test::RawHttpServer;

// Drives requests against servers that send too much, nothing, or something that is no image, and
// checks how each ends. The first two tests fetch directly and use finish, which steps the game
// until the request is done or 600 frames have passed; it can return an unfinished request, so
// callers check the outcome. The last two run the menu's icon carousel over a list of one bad and
// one good icon, then count requests in the trace. The good icon shows that the bad one doesn't
// hold up the rest.
std::shared_ptr<engine::HttpRequest> finish(testkit::Game& game, std::shared_ptr<engine::HttpRequest> request) {
    for (int frame = 0; frame < 600 && !request->done(); ++frame) game.frames(1);
    return request;
}

TEST(HttpLimits, ABodyOverTheLimitOfItsKindFailsAsTooLarge) {
    constexpr size_t far_over = size_t{100} << 20;
    const size_t document = promo::max_document_bytes, icon = promo::max_icon_bytes;
    struct Case {
        const char* name;
        bool icon;
        size_t size;
        bool announce_length;
        bool too_large;
    };
    // Announced bodies can be judged by their Content-Length, unannounced ones only by counting
    // what arrives, so both forms are tried. A body of exactly the limit passes and one byte more
    // fails. The icon of document + 1 bytes must succeed, which needs the icon limit to be the
    // larger one.
    const Case cases[] = {
        {"document at the limit", false, document, true, false},
        {"document at the limit, unannounced", false, document, false, false},
        {"document one byte over", false, document + 1, true, true},
        {"document one byte over, unannounced", false, document + 1, false, true},
        {"document far over", false, far_over, true, true},
        {"document far over, unannounced", false, far_over, false, true},
        {"icon over the document limit", true, document + 1, false, false},
        {"icon one byte over", true, icon + 1, true, true},
        {"icon far over", true, far_over, true, true},
        {"icon far over, unannounced", true, far_over, false, true},
    };
    testkit::Game game({{"scenes/Main.json", R"({"objects": []})"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, as the reply is fixed at construction.
        RawHttpServer server(RawHttpServer::Reply{c.size, c.announce_length});
        const auto url = server.url("file");
        const auto request = finish(game, c.icon ? promo::fetch_icon(url) : promo::fetch_document(url));
        ASSERT_TRUE(request->done());
        EXPECT_EQ(request->body_too_large(), c.too_large);
        if (c.too_large) {
            const size_t limit = c.icon ? icon : document;
            EXPECT_EQ(request->error(), "response body too large: more than " + std::to_string(limit) + " bytes");
            // No truncated body is left for a caller to mistake for a whole one.
            EXPECT_TRUE(request->bytes().empty());
        } else {
            EXPECT_EQ(request->error(), "");
            EXPECT_EQ(request->bytes().size(), c.size);
        }
    }
}

TEST(HttpLimits, AServerThatNeverAnswersFailsTheRequestOnceItHasStalledForItsTime) {
    testkit::Game game({{"scenes/Main.json", R"({"objects": []})"}});
    RawHttpServer server(std::nullopt);
    // Measured on the real clock, not in the run's time. The bound of 3 s leaves room above the 1
    // s stall time.
    const auto start = std::chrono::steady_clock::now();
    const auto request = finish(game, engine::http::get(server.url("file"), {.stall_seconds = 1}));
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(request->failed());
    EXPECT_LT(waited.count(), 3.0);
}

TEST(HttpLimits, AnIconThatNeverDecodesIsRequestedOnceWhileTheMenuRuns) {
    promo_test::Site site;
    // This request succeeds and delivers bytes, but they are no PNG. That sets it apart from a
    // failed request, which is tried again.
    site.put("icons/com.maker.portal.png", std::string("<html>Sign in to the hotel wifi</html>"));
    site.put_icon("com.maker.alpha", {1, 2, 3});
    const std::string portal = site.icon_url("com.maker.portal"), alpha = site.icon_url("com.maker.alpha");
    testkit::Game game(promo_test::menu_game(), promo_test::scenario());
    // The list has to be filled before the icon is activated, since menu_game leaves it inactive
    // until then.
    BriskoAdSdk::KorvaneAds::arlist = {portal, alpha};
    game.find("Canvas/PromoIcon")->set_active(true);
    game.frames(30 * 60);
    const auto requests = promo_test::requested(game);
    // Exactly one request in 1800 frames: a body that will not decode is not fetched again.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), portal), 1);
    EXPECT_GE(std::count(requests.begin(), requests.end(), alpha), 1);
}

// An icon whose server fails, or takes the connection and never answers, is asked for three
// times in the run, a pause of 1 s and then 2 s of the run's time between the tries, while the
// carousel goes on drawing: the game neither asks every frame nor waits on the server.
TEST(HttpLimits, AFailingIconIsTriedThreeTimesWithPausesAndThenGivenUp) {
    // The site and the silent server outlive the loop and serve both cases, while each case starts
    // its own game and so its own trace.
    promo_test::Site site;
    site.put_icon("com.maker.alpha", {1, 2, 3});
    RawHttpServer silent(std::nullopt);
    struct Case {
        const char* name;
        std::string failing;
        int frames;
        size_t tries;
    };
    // The missing icon gets 1800 frames, enough for all three tries. The silent server gets 300,
    // in which its first request is still the only one.
    const Case cases[] = {
        {"an icon the server does not have", site.icon_url("com.maker.gone"), 30 * 60, 3},
        // Its first request waits out the client's stall time in the background; the run goes on.
        {"a server that never answers", silent.url("icons/com.maker.silent.png"), 5 * 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string alpha = site.icon_url("com.maker.alpha");
        testkit::Game game(promo_test::menu_game(), promo_test::scenario());
        BriskoAdSdk::KorvaneAds::arlist = {c.failing, alpha};
        game.find("Canvas/PromoIcon")->set_active(true);
        game.frames(c.frames);
        std::vector<double> tries;
        for (const auto& e : game.events("http"))
            if (e["url"] == c.failing) tries.push_back(e["t"].get<double>());
        // The count is exact, so a fourth request fails the test as surely as a missing one.
        ASSERT_EQ(tries.size(), c.tries);
        // The least gap doubles: 1 << 0 = 1 s before the second try, 1 << 1 = 2 s before the
        // third. Tries at 0, 1 and 3 s would just pass; with a single try there is no gap to
        // check.
        for (size_t i = 1; i < tries.size(); ++i) EXPECT_GE(tries[i] - tries[i - 1], static_cast<double>(1 << (i - 1))) << i;
        const auto requests = promo_test::requested(game);
        EXPECT_GE(std::count(requests.begin(), requests.end(), alpha), 1);
    }
}

}  // namespace
