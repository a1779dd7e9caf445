// The promotion icon in run time of the headless clock: first game, next game, slides, the icon
// cache, failures, the close button and the store link.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/files.h"
#include "engine/ui.h"
#include "promo/KorvaneAds.h"
#include "promo/MiniADdIcon_script.h"
#include "promo_support.h"
#include "runtime/rng.h"

namespace {

using BriskoAdSdk::KorvaneAds;
using promo_test::Rgb;

constexpr Rgb red{220, 20, 20}, green{20, 200, 20}, blue{20, 20, 220};

// One slide: when it began (real time) and when the icon was back at rest.
struct Slide {
    // `end` stays -1 while the slide is still under way.
    double start = 0, end = -1;
};

// Member order matters: `A`, `B` and `C` are initialised from `site`, so it must be declared
// before them, and `game` is destroyed before the site it loads from.
struct Carousel : ::testing::Test {
    promo_test::Site site;
    std::unique_ptr<testkit::Game> game;
    std::string A = site.icon_url("com.maker.alpha"), B = site.icon_url("com.maker.bravo"),
                C = site.icon_url("com.maker.charlie");
    std::vector<Slide> slides;

    Carousel() {
        site.put_icon("com.maker.alpha", red);
        site.put_icon("com.maker.bravo", green);
        site.put_icon("com.maker.charlie", blue);
    }

    // Kept apart from `show`, so a test can prepare the persistent files after the game exists but
    // before the icon first appears.
    void make(const nlohmann::json& extra = nlohmann::json::object()) {
        game = std::make_unique<testkit::Game>(promo_test::menu_game(), promo_test::scenario(extra));
    }
    // The icon appears on a screen once the promotion flow has filled the list.
    void show(std::vector<std::string> list) {
        // The list is static and outlives the game, so each test has to set it itself. It must be
        // filled before the activation, which hides the icon at once if the list is empty.
        KorvaneAds::arlist = std::move(list);
        game->find("Canvas/PromoIcon")->set_active(true);
    }
    void start(std::vector<std::string> list, const nlohmann::json& extra = nlohmann::json::object()) {
        make(extra);
        show(std::move(list));
    }

    // Looked up on each call and not stored, because `make` can replace the game in the middle of
    // a test.
    engine::GameObject* icon_object() { return game->find("Canvas/PromoIcon/AdIcon"); }
    MiniADdIcon_script& icon() { return *icon_object()->get_component<MiniADdIcon_script>(); }
    std::optional<Rgb> shown() { return promo_test::colour_of(icon_object()->get_component<engine::Image>()->sprite); }
    std::optional<Rgb> next() {
        return promo_test::colour_of(game->find("Canvas/PromoIcon/AdIcon/NextIcon")->get_component<engine::Image>()->sprite);
    }
    void tap(const std::string& path) { game->find(path)->get_component<engine::Button>()->tap(); }

    // Runs for `seconds`, noting every slide.
    void run(double seconds) {
        // Time is counted in whole frames at 60 per second: `run(5.9)` is 354 frames.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            // The state is compared across each frame, so a slide has to begin inside `run` to be
            // noted. One started by a test between two calls gets no entry here.
            const bool sliding = icon_object()->active_self() && icon().checktransition;
            game->frames(1);
            const bool now_sliding = icon_object()->active_self() && icon().checktransition;
            // Takes the script's own start time and not the clock after the frame, so the measured
            // length is not short by a frame.
            if (!sliding && now_sliding) slides.push_back({icon().startTime});
            if (sliding && !now_sliding) slides.back().end = game->rt().real_time();
        }
    }
    // The real time of the first request of `url`; -1 when it was never requested.
    double requested_at(const std::string& url) {
        for (auto& e : game->events("http"))
            if (e["url"] == url) return e["t"].get<double>();
        return -1;
    }
};

// How many numbers the game's generator has drawn since the run began.
int draws(const engine::Rng& game_rng, uint64_t seed) {
    // Replays a fresh generator with the same seed until its next number matches the game's. Both
    // are copied before they are advanced, so the game's sequence is not disturbed. Gives up after
    // 1000 steps with -1.
    engine::Rng fresh(seed);
    for (int k = 0; k < 1000; ++k) {
        engine::Rng a = fresh, b = game_rng;
        if (a.next() == b.next()) return k;
        fresh.next();
    }
    return -1;
}

TEST_F(Carousel, TheSecondGameLoadsAfterTwoSecondsAndTheFirstSwitchComesAfterFour) {
    start({A, B});
    run(1);
    // The first game is a random pick, so the test asks which one it was and works out the other
    // instead of fixing an order.
    const bool alpha_first = icon().tempaddpackage == "com.maker.alpha";
    const std::string second = alpha_first ? B : A;
    EXPECT_EQ(shown(), alpha_first ? red : green);
    EXPECT_EQ(requested_at(second), -1);
    // Ends at 5 s, after the slide from about 4.0 to 4.5 and before the next one, two seconds
    // after that.
    run(4);
    EXPECT_NEAR(requested_at(second), 2.0, 0.05);
    ASSERT_FALSE(slides.empty());
    EXPECT_NEAR(slides[0].start, 4.0, 0.05);
    // 100 units at 200 per second.
    EXPECT_NEAR(slides[0].end - slides[0].start, 0.5, 0.05);
    EXPECT_EQ(shown(), alpha_first ? green : red);
    EXPECT_EQ(icon().miniicon_url, alpha_first ? "market://details?id=com.maker.bravo" : "market://details?id=com.maker.alpha");
}

TEST_F(Carousel, TheIconSlidesLeftByItsOwnWidthCarryingTheNextIconAndSnapsBack) {
    start({A, B});
    run(4.05);
    ASSERT_EQ(slides.size(), 1u);
    // Read while the icon slides, because this picture moves into the main icon when the slide
    // ends.
    const auto next_colour = next();
    run(0.25 - 1.0 / 60);
    // Halfway through a half-second slide over 100 units is -50. One frame moves the icon by 200 /
    // 60 = 3.3 units, so the tolerance of 4 allows for about a frame either way.
    EXPECT_NEAR(icon_object()->transform().local_position().x, -50.0f, 4.0f);
    run(0.5);
    EXPECT_EQ(icon_object()->transform().local_position().x, 0.0f);
    EXPECT_EQ(shown(), next_colour);
}

struct Interval {
    const char* what;
    std::vector<std::string> list;
    double seconds;
};

TEST_F(Carousel, EachGameShowsTwoSecondsPerTimeItIsListed) {
    // The wait grows with the number of entries per game: two entries for two games give 1 x 2 s,
    // four entries give 2 x 2 s.
    const Interval cases[] = {{"each game once", {A, B}, 2.0}, {"each game twice", {A, A, B, B}, 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slides.clear();
        // Destroys the old game first. Assigning a new one directly would build it while the old
        // one was still alive.
        game.reset();
        start(c.list);
        run(18);
        ASSERT_GE(slides.size(), 3u);
        // Measured from the end of one slide to the start of the next, so the half second of
        // sliding is not part of the interval.
        for (size_t i = 1; i < slides.size(); ++i) EXPECT_NEAR(slides[i].start - slides[i - 1].end, c.seconds, 0.05);
    }
}

TEST_F(Carousel, ASingleGameListSlidesOverItselfAfterThirteenDraws) {
    start({A});
    run(1);
    // One draw so far, for the first game. The seed of 1 passed here has to be the one the game
    // was started with.
    EXPECT_EQ(draws(game->rt().rng(), 1), 1);
    run(2);
    // The pick of the shown game, then twelve draws naming it again and a thirteenth taken anyway.
    EXPECT_EQ(draws(game->rt().rng(), 1), 14);
    EXPECT_TRUE(icon().isNicon);
    EXPECT_EQ(next(), red);
    run(1.6);
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(icon().tempaddpackage, "com.maker.alpha");
    EXPECT_EQ(shown(), red);
    // One request in all: the same picture serves as first and next icon without being fetched
    // again.
    EXPECT_EQ(promo_test::requested(*game), std::vector<std::string>{A});
}

TEST_F(Carousel, CachedIconsShowWithTheNetworkOff) {
    make({{"device", {{"network", false}}}});
    // Written under the package name plus `.png`, the name the icon looks for before it turns to
    // the network.
    engine::files::write_persistent("com.maker.alpha.png", promo_test::png(red));
    engine::files::write_persistent("com.maker.bravo.png", promo_test::png(green));
    show({A, B});
    run(5);
    EXPECT_TRUE(shown() == red || shown() == green);
    EXPECT_EQ(slides.size(), 1u);
    EXPECT_TRUE(promo_test::requested(*game).empty());
}

TEST_F(Carousel, ADownloadedIconIsCachedAndNotFetchedAgain) {
    start({A, B});
    run(9);
    EXPECT_GE(slides.size(), 2u);
    const auto urls = promo_test::requested(*game);
    // Both games have been shown by now and at least one has come round again, yet neither was
    // requested twice.
    EXPECT_EQ(std::count(urls.begin(), urls.end(), A), 1);
    EXPECT_EQ(std::count(urls.begin(), urls.end(), B), 1);
    EXPECT_EQ(engine::files::read_persistent("com.maker.alpha.png"), promo_test::png(red));
}

TEST_F(Carousel, ANextIconThatFailsIsRedrawnAndFetchedAtOnce) {
    start({A});
    run(1);
    const std::string gone1 = site.icon_url("com.maker.gone1"), gone2 = site.icon_url("com.maker.gone2");
    // Swapped in after the first icon has loaded and before the next game is picked at 2 s. Two of
    // the three pictures are absent from the site, so the picks can fail until they land on the
    // last.
    KorvaneAds::arlist = {gone1, gone2, C};
    run(2.5);
    const auto done = game->events("http.done");
    const auto started = game->events("http");
    int failures = 0;
    for (const auto& d : done) {
        if (d["error"].get<std::string>().empty()) continue;
        ++failures;
        // Matches on the frame number, so a retry even one frame later fails the test.
        const auto again = std::find_if(started.begin(), started.end(), [&](auto& s) { return s["f"] == d["f"]; });
        EXPECT_NE(again, started.end()) << "no new request in the frame of the failure of " << d["url"];
    }
    // Guards the loop above, which would check nothing if the draws happened to hit the existing
    // picture straight away.
    EXPECT_GE(failures, 1);
    EXPECT_TRUE(icon().isNicon);
    EXPECT_EQ(next(), blue);
}

TEST_F(Carousel, AFirstIconThatFailsHidesTheIcon) {
    start({site.icon_url("com.maker.gone")});
    run(1);
    EXPECT_TRUE(game->logged("this run"));
    EXPECT_FALSE(icon_object()->active_self());
}

TEST_F(Carousel, ABodyThatIsNoImageCountsAsAFailedDownloadAndIsNotCached) {
    // The site serves this page successfully, so the request itself gives no error and the failure
    // has to be noticed when the body is read as an image.
    site.put("icons/com.maker.portal.png", std::string("<html>Sign in to the hotel wifi</html>"));
    start({site.icon_url("com.maker.portal")});
    run(1);
    EXPECT_FALSE(icon_object()->active_self());
    // A page stored under this name would be found in the cache later and keep the real picture
    // from being fetched.
    EXPECT_FALSE(engine::files::persistent_exists("com.maker.portal.png"));
}

TEST_F(Carousel, AnEmptyListHidesTheIconWheneverItIsShown) {
    start({});
    run(0.5);
    EXPECT_FALSE(icon_object()->active_self());
    icon_object()->set_active(true);
    // No frame passes between the two lines, so the icon has to hide itself during the activation.
    EXPECT_FALSE(icon_object()->active_self());
}

TEST_F(Carousel, OnOtherPlatformsTheIconHides) {
    start({A, B}, {{"device", {{"platform", "Linux"}}}});
    run(0.5);
    EXPECT_FALSE(icon_object()->active_self());
}

TEST_F(Carousel, TheCloseButtonHidesTheIconForElevenSecondsAndASecondTapMeanwhileDoesNothing) {
    start({A, B});
    run(1);
    tap("Canvas/PromoIcon/CrossBtn");
    EXPECT_FALSE(icon_object()->active_self());
    run(5);
    tap("Canvas/PromoIcon/CrossBtn");
    // The clock stands at 11.9 s here, just short of eleven seconds after the first tap at 1 s.
    // The 0.2 s that follow take it to 12.1 s.
    run(5.9);
    EXPECT_FALSE(icon_object()->active_self());
    run(0.2);
    EXPECT_TRUE(icon_object()->active_self());
    // Had the second tap counted, it would bring the icon back at 17 s.
    run(0.9);
    tap("Canvas/PromoIcon/CrossBtn");
    // Closed again at 13 s, the icon is due back at 24 s. This stops at 18.5 s, past the 17 s at
    // which a timer left by the second tap would have shown it.
    run(5.5);
    EXPECT_FALSE(icon_object()->active_self());
}

TEST_F(Carousel, ReshownBeforeTheNextIconIsReadyItChoosesAFreshFirstGame) {
    start({A, B});
    run(1);
    // At 1 s the next game has not been requested yet, so there is nothing ready to slide to.
    icon_object()->set_active(false);
    icon_object()->set_active(true);
    EXPECT_FALSE(icon().checkurl);
    run(1);
    EXPECT_TRUE(icon().checkurl);
    EXPECT_TRUE(shown().has_value());
}

TEST_F(Carousel, ReshownWithTheNextIconReadyItSlidesAtOnce) {
    start({A, B});
    run(3);
    // At 3 s the next icon has loaded, but the first slide is not due until 4 s.
    ASSERT_TRUE(icon().isNicon);
    icon_object()->set_active(false);
    run(0.1);
    icon_object()->set_active(true);
    // Checked without running a frame: the activation itself must start the slide.
    EXPECT_TRUE(icon().checktransition);
}

TEST_F(Carousel, TappingTheIconOpensTheStorePageOfTheShownGame) {
    start({A, B});
    run(1);
    tap("Canvas/PromoIcon/AdIcon");
    const auto opened = game->events("url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["value"], "market://details?id=" + icon().tempaddpackage);
    // Brings the clock to 5 s, after the first switch and before the second, so the other game is
    // on show and its link must differ from the first.
    run(4);
    tap("Canvas/PromoIcon/AdIcon");
    EXPECT_EQ(game->events("url").back()["value"], "market://details?id=" + icon().tempaddpackage);
    EXPECT_NE(game->events("url").front()["value"], game->events("url").back()["value"]);
}

}  // namespace
