// The start-up scene: the game id for the promotion loader and the ad consent asked once.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/scenes.h"
#include "real_game.h"

using flowtest::shown;
using flowtest::tap;
using menutest::real_game;

namespace {

TEST(StartUp, StoresTheGameIdOfTheBuildSettings) {
    auto g = real_game({{"scene", 0}, {"settings", {{"GameId", "brawl-demo"}}}});
    EXPECT_EQ(engine::prefs::get_string("GameId"), "brawl-demo");
}

TEST(StartUp, AsksForConsentUntilAnAnswerIsStoredThenGoesOnByItself) {
    struct Case {
        nlohmann::json stored;  // null: never asked
        bool asks;
    };
    // Only the integers 1 and 2 keep the panel away here; a stored 7 or the string "yes" still
    // brings it up. No button is tapped, so after three seconds a case that asks must still be in
    // Startup, while an answered one must have moved on to MainMenu.
    for (const Case& c : {Case{nullptr, true}, Case{1, false}, Case{2, false}, Case{7, true}, Case{"yes", true}}) {
        nlohmann::json prefs = nlohmann::json::object();
        // Null leaves the key out of the prefs object instead of writing a JSON null under it.
        if (!c.stored.is_null()) prefs["AdConsent"] = c.stored;
        auto g = real_game({{"scene", 0}, {"prefs", prefs}});
        EXPECT_EQ(shown(*g, "Canvas/ConsentPanel"), c.asks) << c.stored;
        g->seconds(3.0);
        EXPECT_EQ(engine::scenes::active_name(), c.asks ? "Startup" : "MainMenu") << c.stored;
    }
}

TEST(StartUp, TheAnswerIsRememberedAndTheMainMenuFollows) {
    struct Case {
        const char* button;
        int stored;
    };
    for (Case c : {Case{"Canvas/ConsentPanel/Accept", 1}, Case{"Canvas/ConsentPanel/Decline", 2}}) {
        auto g = real_game({{"scene", 0}});
        ASSERT_TRUE(tap(*g, c.button));
        // The answer is read back before another frame runs, so it must be stored by the tap
        // itself; the scene index is only checked one frame later.
        EXPECT_EQ(engine::prefs::get_int("AdConsent"), c.stored) << c.button;
        g->frames(1);
        EXPECT_EQ(engine::scenes::active_index(), 1);
    }
}

}  // namespace
