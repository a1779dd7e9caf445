// LoadAdIcon: when the promotion flow ends it walks the list once, in order, one download at a
// time, into the icon cache.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/scenes.h"
#include "promo/KorvaneAds.h"
#include "promo/LoadAdIcon.h"
#include "promo_support.h"

namespace {

using BriskoAdSdk::KorvaneAds;

// Members are built from top to bottom, so site has to stay first: A, B and C are computed from
// its address. Destruction runs the other way, which ends the game before the server it downloads
// from disappears.
struct Prefetch : ::testing::Test {
    promo_test::Site site;
    std::unique_ptr<testkit::Game> game;
    std::string A = site.icon_url("com.maker.alpha"), B = site.icon_url("com.maker.bravo"),
                C = site.icon_url("com.maker.charlie");

    // The three colours differ so that a cached file can be traced to its own icon by its bytes.
    Prefetch() {
        site.put_icon("com.maker.alpha", {1, 2, 3});
        site.put_icon("com.maker.bravo", {4, 5, 6});
        site.put_icon("com.maker.charlie", {7, 8, 9});
        game = std::make_unique<testkit::Game>(promo_test::menu_game(), promo_test::scenario());
    }
    LoadAdIcon& prefetcher() { return *game->find("LoadAdIcon")->get_component<LoadAdIcon>(); }
    // Replaces the shared static list, then gives the downloads two seconds of game time to
    // finish. To resume a stopped walk, a test calls loadAddsicon() directly, so the list stays as
    // it was.
    void walk(std::vector<std::string> list) {
        KorvaneAds::arlist = std::move(list);
        prefetcher().loadAddsicon();
        game->seconds(2);
    }
    std::vector<std::string> written() const {
        std::vector<std::string> files;
        for (auto& e : game->events("file")) files.push_back(e["path"]);
        return files;
    }
};

TEST_F(Prefetch, EveryListedIconIsDownloadedInListOrderOneAtATime) {
    walk({A, B, C});
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{A, B, C}));
    EXPECT_EQ(written(), (std::vector<std::string>{"com.maker.alpha.png", "com.maker.bravo.png", "com.maker.charlie.png"}));
    const auto started = game->events("http");
    const auto done = game->events("http.done");
    // Request i may start at the same "f" value at which request i - 1 finished, but not at a
    // lower one; overlapping downloads would break this.
    for (size_t i = 1; i < started.size(); ++i) EXPECT_GE(started[i]["f"], done[i - 1]["f"]);
    EXPECT_EQ(engine::files::read_persistent("com.maker.bravo.png"), promo_test::png({4, 5, 6}));
    // The index ends one past the last of the three entries.
    EXPECT_EQ(prefetcher().iterateicon, 3);
}

TEST_F(Prefetch, ACachedIconIsSkipped) {
    // Written before the walk under the name the prefetcher itself would use, so bravo counts as
    // already fetched.
    engine::files::write_persistent("com.maker.bravo.png", promo_test::png({4, 5, 6}));
    walk({A, B, C});
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{A, C}));
    EXPECT_TRUE(game->logged("LoadAdIcon   iterateicon    1tempaddpackage   com.maker.bravo"));
}

TEST_F(Prefetch, AFailedDownloadStopsTheWalkAndALaterWalkGoesOnFromThere) {
    // The site has no icon for this package yet, so its download fails and C is not requested.
    const std::string later = site.icon_url("com.maker.later");
    walk({A, later, C});
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{A, later}));
    EXPECT_TRUE(game->logged("Internet not connected-- couldnot find icon"));
    site.put_icon("com.maker.later", {1, 1, 1});
    prefetcher().loadAddsicon();
    game->seconds(2);
    // The trace covers both walks: A and later from the first, then later again and C. A is not
    // repeated because the walk resumes at the failed entry.
    EXPECT_EQ(promo_test::requested(*game), (std::vector<std::string>{A, later, later, C}));
}

TEST_F(Prefetch, ABodyThatIsNoImageIsNotCachedAndStopsTheWalk) {
    // Takes the place of the good icon from the constructor. The request itself succeeds, so it is
    // the content that makes the walk stop before charlie.
    site.put("icons/com.maker.bravo.png", std::string("<html>portal</html>"));
    walk({A, B, C});
    EXPECT_EQ(written(), std::vector<std::string>{"com.maker.alpha.png"});
    EXPECT_TRUE(game->logged("Internet not connected-- couldnot find icon"));
}

TEST_F(Prefetch, AnIconWhoseNameIsNoPackageNameIsNeitherLookedUpNorWritten) {
    const char* bad[] = {"com.maker+bad", ".hidden", "com.maker:x", "com-maker"};
    std::vector<std::string> list;
    for (const char* name : bad) {
        // The icons really are on the site, so a missing file cannot explain why nothing is
        // written. C comes last to show that a bad name, unlike a failed download, lets the walk
        // go on.
        site.put_icon(name, {9, 9, 9});
        list.push_back(site.icon_url(name));
    }
    list.push_back(C);
    walk(list);
    EXPECT_EQ(written(), std::vector<std::string>{"com.maker.charlie.png"});
    for (const char* name : bad) EXPECT_TRUE(game->logged(std::string("Icon not cached: \"") + name + "\""));
}

TEST_F(Prefetch, TheLoadAdIconObjectSurvivesSceneChanges) {
    // "Other" has no objects of its own, so finding LoadAdIcon afterwards means it was carried
    // over.
    engine::scenes::load("Other");
    game->frames(2);
    ASSERT_NE(game->find("LoadAdIcon"), nullptr);
    walk({A});
    EXPECT_EQ(written(), std::vector<std::string>{"com.maker.alpha.png"});
}

TEST_F(Prefetch, OnOtherPlatformsTheNeverFilledPackageArrayNamesNoIcon) {
    // Without the reset the new game would be built while the old one was still alive, since
    // assignment destroys the old object last.
    game.reset();
    game = std::make_unique<testkit::Game>(promo_test::menu_game(), promo_test::scenario({{"device", {{"platform", "Linux"}}}}));
    KorvaneAds::arrpackages.assign(2, "");
    prefetcher().loadAddsicon();
    game->seconds(1);
    EXPECT_TRUE(game->logged("LoadAdIcon Not Loaded"));
    EXPECT_TRUE(promo_test::requested(*game).empty());
}

}  // namespace
