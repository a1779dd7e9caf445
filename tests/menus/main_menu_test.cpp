// The main menu: coins, play, the rating and more-games links, the exit confirmation, the privacy text.
#include <gtest/gtest.h>

#include "engine/scenes.h"
#include "flow/GameManager.h"
#include "menus/BriskoAds.h"
#include "runtime/ui_hit.h"
#include "real_game.h"

using flowtest::shown;
using flowtest::tap;
using menutest::real_game;

namespace {

// Drives the main menu as a player would, by tapping buttons by path, and checks what follows:
// objects shown or hidden, the scene reached, sounds, log lines and addresses opened. Most tests
// start the game's own content in a chosen scene; the balance test builds a two-object scene
// instead. Addresses are never really followed here: opened() collects them from the game's
// recorded "url" events, in the order they were raised. The last test checks that an open dialog
// shields the buttons under it from both ways of tapping.
std::vector<std::string> opened(const testkit::Game& g) {
    std::vector<std::string> urls;
    for (auto& e : g.events("url")) urls.push_back(e["value"]);
    return urls;
}

TEST(MainMenu, ShowsTheStoredBalanceOrItsOwnDefault) {
    // The menu finds its label by object name, and 250 is the balance the component itself carries
    // for when nothing is stored.
    const char* scene = R"({"objects": [
      {"name": "Menu", "components": [{"type": "MainMenu_AR", "coinsText": "Coins", "coins": 250}]},
      {"name": "Coins", "components": [{"type": "Text"}]}]})";
    struct Case {
        nlohmann::json prefs;
        const char* shown;
    };
    // A stored 0 must show as "0": a key that is present counts even when its value is zero, and
    // only a missing key falls back to 250.
    for (const Case& c : {Case{nlohmann::json::object(), "250"}, Case{{{"coins", 400}}, "400"}, Case{{{"coins", 0}}, "0"}}) {
        testkit::Game g({{"scenes/Main.json", scene}}, nlohmann::json{{"prefs", c.prefs}}.dump());
        g.frames(1);
        EXPECT_EQ(flowtest::text_of(g, "Coins"), c.shown);
    }
}

TEST(MainMenu, ExitThenNoRestoresExactlyTheFourHiddenObjects) {
    auto g = real_game({{"scene", "MainMenu"}});
    const char* covered[] = {"Canvas/Play", "Canvas/FeedBack", "Canvas/Exit", "Hero"};
    ASSERT_TRUE(tap(*g, "Canvas/Exit"));
    EXPECT_TRUE(shown(*g, "Canvas/ExitDialog"));
    for (const char* path : covered) EXPECT_FALSE(shown(*g, path)) << path;
    EXPECT_TRUE(shown(*g, "Canvas/Continue")) << "not one of the four";
    ASSERT_TRUE(tap(*g, "Canvas/ExitDialog/No"));
    EXPECT_FALSE(shown(*g, "Canvas/ExitDialog"));
    for (const char* path : covered) EXPECT_TRUE(shown(*g, path)) << path;
    // One click for Exit and one for No.
    EXPECT_EQ(flowtest::sounds(*g, "ui_click"), 2);
}

TEST(MainMenu, YesQuitsTheGame) {
    auto g = real_game({{"scene", "MainMenu"}});
    ASSERT_TRUE(tap(*g, "Canvas/Exit"));
    ASSERT_TRUE(tap(*g, "Canvas/ExitDialog/Yes"));
    // Quitting only raises a request on the runtime, so the test can go on and read it.
    EXPECT_TRUE(g->rt().quit_requested());
}

TEST(MainMenu, PlayAndContinueGoOnToTheShop) {
    for (const char* button : {"Canvas/Play", "Canvas/Continue"}) {
        // A fresh game for each button, because the first tap leaves the menu.
        auto g = real_game({{"scene", "MainMenu"}});
        ASSERT_TRUE(tap(*g, button));
        // The tap only asks for the new scene; the frame lets the change happen before the index
        // is read.
        g->frames(1);
        EXPECT_EQ(engine::scenes::active_index(), 2) << button;
    }
}

TEST(MainMenu, TheRatingAndMoreGamesButtonsOpenTheAddressesOfTheBuildSettings) {
    auto g = real_game({{"scene", "MainMenu"},
                        {"settings", {{"RateUsUrl", "market://details?id=test.rate"}, {"MoreGamesUrl", "market://search?q=test"}}}});
    ASSERT_TRUE(tap(*g, "Canvas/FeedBack"));
    ASSERT_TRUE(tap(*g, "Canvas/MoreGames"));
    EXPECT_EQ(opened(*g), (std::vector<std::string>{"market://details?id=test.rate", "market://search?q=test"}));
    EXPECT_EQ(engine::scenes::active_name(), "MainMenu");
}

TEST(MainMenu, AMissingAddressIsLoggedAndOpensNothing) {
    // The empty string replaces the address in the content's own settings, so it counts as missing
    // instead of falling back to that one.
    auto g = real_game({{"scene", "MainMenu"}, {"settings", {{"RateUsUrl", ""}}}});
    ASSERT_TRUE(tap(*g, "Canvas/FeedBack"));
    EXPECT_TRUE(opened(*g).empty());
    EXPECT_TRUE(g->logged("no rating address in the build settings (RateUsUrl)"));
}

TEST(MainMenu, ThePrivacyTextOpensAndCloses) {
    auto g = real_game({{"scene", "MainMenu"}});
    ASSERT_TRUE(tap(*g, "Canvas/Privacy"));
    EXPECT_TRUE(shown(*g, "Canvas/PrivacyText"));
    EXPECT_TRUE(shown(*g, "Canvas/PrivacyClose"));
    // The button that opens the text hides while it is open and has to come back on closing, or
    // the text could not be opened again.
    EXPECT_FALSE(shown(*g, "Canvas/Privacy"));
    ASSERT_TRUE(tap(*g, "Canvas/PrivacyClose"));
    EXPECT_FALSE(shown(*g, "Canvas/PrivacyText"));
    EXPECT_FALSE(shown(*g, "Canvas/PrivacyClose"));
    EXPECT_TRUE(shown(*g, "Canvas/Privacy"));
}

TEST(AdsFacade, TheStartUpFacadeServesEveryLaterScene) {
    // Consent is already stored, so the start-up scene goes on by itself instead of waiting for an
    // answer.
    auto g = real_game({{"scene", 0}, {"prefs", {{"AdConsent", 1}}}});
    BriskoAds* first = BriskoAds::Instance();
    ASSERT_TRUE(first);
    g->seconds(1.5);
    // Guards the check below: comparing the facade proves something only once the scene has really
    // changed.
    ASSERT_EQ(engine::scenes::active_name(), "MainMenu");
    EXPECT_EQ(BriskoAds::Instance(), first);
}

TEST(AdsFacade, ARateButtonWorksInALevelWithoutAMainMenu) {
    // Starts straight in a level, so no main menu has run that could have set up the link.
    auto g = real_game({{"scene", "Scene"}, {"mission", 2}});
    GameManager::instance->OnSuccessRate();
    g->frames(1);
    ASSERT_TRUE(shown(*g, "Level/Canvas/RateUsPanel"));
    ASSERT_TRUE(tap(*g, "Level/Canvas/RateUsPanel/Rate"));
    // No settings are passed in this scenario, so the address comes from the content itself.
    EXPECT_EQ(opened(*g), (std::vector<std::string>{"market://details?id=com.brawl.game"}));
    EXPECT_TRUE(shown(*g, "Level/Canvas/SuccessPanel"));
}

// An open dialog takes the taps meant for the buttons it covers, however they come: at a point
// as the page sends them, or by path as scenarios and the autopilot do.
TEST(MainMenu, AnOpenDialogTakesTheTapsMeantForTheButtonsBeneathIt) {
    struct Case {
        const char* opener;
        const char* beneath;
        const char* on_top;  // a button of the dialog, which still works
    };
    // Exit is paired only with Continue, because opening that dialog hides Play, and a hidden
    // button would refuse the tap for another reason.
    for (const Case& c : {Case{"Canvas/Privacy", "Canvas/Play", "Canvas/PrivacyClose"},
                          Case{"Canvas/Privacy", "Canvas/Continue", "Canvas/PrivacyClose"},
                          Case{"Canvas/Exit", "Canvas/Continue", "Canvas/ExitDialog/No"}}) {
        auto g = real_game({{"scene", "MainMenu"}});
        // Measured before the dialog opens and used again after it closes, so both checks look at
        // the same point.
        const glm::vec2 centre = engine::screen_rect(*g->find(c.beneath)).centre();
        ASSERT_TRUE(tap(*g, c.opener));
        ASSERT_TRUE(shown(*g, c.beneath)) << c.beneath << " is still drawn, under the dialog";
        // Counted after the opener's own click, so any increase comes from the button beneath.
        const int clicks = flowtest::sounds(*g, "ui_click");
        EXPECT_EQ(engine::UiPointer::tap_at(g->rt(), centre), nullptr) << c.beneath;
        EXPECT_FALSE(tap(*g, c.beneath));
        // Play and Continue change the scene within one frame, so two are enough for a tap that
        // slipped through to show.
        g->frames(2);
        EXPECT_EQ(g->rt().active_scene_name(), "MainMenu") << c.beneath;
        EXPECT_EQ(flowtest::sounds(*g, "ui_click"), clicks) << c.beneath << " made no sound";
        EXPECT_TRUE(tap(*g, c.on_top));
        EXPECT_NE(engine::UiPointer::button_at(g->rt(), centre), nullptr) << "the dialog is gone";
    }
}

}  // namespace
