// The character shop of the game's own content: browsing, cards, purchases, the stored choice.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/ui.h"
#include "menus/HorseSelection.h"
#include "real_game.h"

using flowtest::shown;
using flowtest::tap;
using menutest::real_game;

namespace {

// Opens the real shop with chosen preferences, browses by button, arrow key or card, and buys.
// Every way of browsing must leave the screen, the component and the stored "SelectedHorse" in
// agreement, so the tests compare these with each other. Purchases are judged by the stored coins,
// the component's count and whether a card is still for sale. Several tests keep one game for all
// their cases, so a case begins where the one before it ended.
std::unique_ptr<testkit::Game> shop(nlohmann::json prefs = nlohmann::json::object()) {
    return real_game({{"scene", "Shop"}, {"prefs", prefs}});
}

// Needs the shop scene to be loaded, since neither the object nor the component is checked. The
// reference is fetched anew for each use and should not be kept across a scene change.
HorseSelection& shop_of(testkit::Game& g) { return *g.find("Shop")->get_component<HorseSelection>(); }

// Only this character's display object is shown.
void expect_shown_character(testkit::Game& g, int id) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown(g, "Characters/Character" + std::to_string(i)), i == id) << "character " << i << ", expected " << id;
}

// Whether the card shows the buy button and its price (rather than the select button).
bool for_sale(testkit::Game& g) {
    // The buy button is the reference: the price tag must follow it and the select button must be
    // its opposite. A mismatch fails the test but still returns a result.
    const bool buy = shown(g, "Canvas/Buy");
    EXPECT_EQ(shown(g, "Canvas/PriceTag"), buy);
    EXPECT_EQ(shown(g, "Canvas/Select"), !buy);
    return buy;
}

TEST(Shop, OpeningShowsCharacterZeroAndStoresTheDefaults) {
    struct Case {
        nlohmann::json playerselect;
        int stored;
    };
    // "Playerselect1" is kept between 1 and 4: a missing entry and -5 become 1, 9 becomes 4, and 2
    // stays.
    for (const Case& c : {Case{nullptr, 1}, Case{9, 4}, Case{2, 2}, Case{-5, 1}}) {
        // The stored choice starts at 3, so reading 0 afterwards shows that opening the shop
        // resets it.
        nlohmann::json prefs = {{"SelectedHorse", 3}, {"coins", 640}};
        if (!c.playerselect.is_null()) prefs["Playerselect1"] = c.playerselect;
        auto g = shop(prefs);
        EXPECT_EQ(engine::prefs::get_int("SelectedHorse", -1), 0);
        EXPECT_EQ(engine::prefs::get_int("Playerselect1"), c.stored) << c.playerselect;
        EXPECT_EQ(flowtest::text_of(*g, "Canvas/Coins"), "640");
        expect_shown_character(*g, 0);
        EXPECT_FALSE(shown(*g, "Canvas/Buy"));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown(*g, "Canvas/Unlocks/Unlock" + std::to_string(i)));
    }
}

TEST(Shop, BrowsingWrapsBothWaysAndStoresTheShownCharacter) {
    struct Case {
        const char* button;
        int shows;
    };
    // One game runs through the whole list, so the order counts: Previous from character 0 wraps
    // to 3, and Next from 3 wraps back to 0.
    auto g = shop();
    for (Case c : {Case{"Canvas/Previous", 3}, Case{"Canvas/Next", 0}, Case{"Canvas/Next", 1}, Case{"Canvas/Next", 2},
                   Case{"Canvas/Next", 3}, Case{"Canvas/Next", 0}, Case{"Canvas/Previous", 3}}) {
        ASSERT_TRUE(tap(*g, c.button));
        expect_shown_character(*g, c.shows);
        EXPECT_EQ(engine::prefs::get_int("SelectedHorse"), c.shows);
    }
}

TEST(Shop, TheArrowKeysBrowseWithTwoClicksEach) {
    auto g = real_game({{"scene", "Shop"},
                        {"steps", {{{"at", 0.2}, {"key", "RightArrow"}}, {{"at", 0.4}, {"key", "LeftArrow"}},
                                   {{"at", 0.6}, {"key", "LeftArrow"}}}}});
    // At 0.3 seconds only the right arrow has been pressed, giving character 1. By 0.7 both left
    // presses are done: 1 goes to 0, and 0 wraps to 3.
    g->seconds(0.3);
    EXPECT_EQ(shop_of(*g).shown_character(), 1);
    g->seconds(0.4);
    EXPECT_EQ(shop_of(*g).shown_character(), 3);
    // Three key presses with two sounds each.
    EXPECT_EQ(flowtest::sounds(*g, "ui_click"), 6);
}

TEST(Shop, CardZeroNeedsNoPurchaseAndTheOthersShowTheirPrice) {
    struct Case {
        int card;
        bool sale;
        const char* price;
    };
    auto g = shop();
    // Card 0 comes after a card with a price, so the price tag and its text must be hidden again
    // and not merely have stayed hidden.
    for (Case c : {Case{1, true, "300"}, Case{0, false, nullptr}, Case{2, true, "600"}, Case{3, true, "1000"}}) {
        ASSERT_TRUE(tap(*g, "Canvas/Cards/Card" + std::to_string(c.card)));
        EXPECT_EQ(for_sale(*g), c.sale) << c.card;
        EXPECT_EQ(g->find("Canvas/PriceTag/Value")->get_component<engine::Text>()->enabled(), c.sale) << c.card;
        if (c.price) {
            EXPECT_EQ(flowtest::text_of(*g, "Canvas/PriceTag/Value"), c.price);
        }
        expect_shown_character(*g, c.card);
        EXPECT_EQ(engine::prefs::get_int("SelectedHorse"), c.card) << "stored, bought or not";
    }
}

TEST(Shop, BuyingCharacterOnePaysItsPriceAndMakesItsCardSelectable) {
    auto g = shop({{"coins", 400}});
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card1"));
    ASSERT_TRUE(tap(*g, "Canvas/Buy"));
    // 400 coins minus the price of 300 leaves 100, both in the preferences and in the component.
    EXPECT_EQ(engine::prefs::get_int("coins"), 100);
    EXPECT_EQ(shop_of(*g).coins, 100);
    EXPECT_EQ(shop_of(*g).count, 1);
    EXPECT_FALSE(for_sale(*g));
    EXPECT_EQ(flowtest::text_of(*g, "Canvas/Coins"), "400") << "refreshed only when the screen opens again";
    // Going to another card and back makes the shop work out the buttons again, which shows that
    // the purchase is remembered and not just drawn once.
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card2"));
    EXPECT_TRUE(for_sale(*g));
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card1"));
    EXPECT_FALSE(for_sale(*g));
}

TEST(Shop, TooFewCoinsShowTheMessageForTwoSecondsAndChangeNothing) {
    auto g = shop({{"coins", 100}});
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card2"));
    ASSERT_TRUE(tap(*g, "Canvas/Buy"));
    EXPECT_TRUE(shown(*g, "Canvas/NotMoney"));
    // The message is checked on both sides of its two seconds: still there after about 1.9, gone
    // after about 2.1.
    g->seconds(1.9);
    EXPECT_TRUE(shown(*g, "Canvas/NotMoney"));
    g->seconds(0.2);
    EXPECT_FALSE(shown(*g, "Canvas/NotMoney"));
    EXPECT_EQ(engine::prefs::get_int("coins"), 100);
    EXPECT_EQ(shop_of(*g).count, 0);
    EXPECT_TRUE(for_sale(*g));
}

TEST(Shop, BuyingCharacterThreeLeavesItsCardForSale) {
    auto g = shop({{"coins", 5000}});
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card3"));
    ASSERT_TRUE(tap(*g, "Canvas/Buy"));
    EXPECT_EQ(engine::prefs::get_int("coins"), 4000);
    EXPECT_EQ(shop_of(*g).count, 0);
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card3"));
    EXPECT_TRUE(for_sale(*g));
}

TEST(Shop, TheBarsDescribeThePressedCharacter) {
    struct Case {
        int card;
        float power, speed, defence;  // before the divisor 3 of the scene
    };
    auto g = shop();
    for (Case c : {Case{0, 1.5f, 2.0f, 2.5f}, Case{1, 2.0f, 2.5f, 1.5f}, Case{2, 2.5f, 2.0f, 1.5f}, Case{3, 2.7f, 2.5f, 1.5f}}) {
        ASSERT_TRUE(tap(*g, "Canvas/Cards/Card" + std::to_string(c.card)));
        // The expected fill is the value divided by 3 plus one frame of 1/60 second, at most 1.
        // For the power of card 0 that is 1.5 / 3 + 0.0167, about 0.517.
        const float frame = 1.0f / 60.0f;
        auto fill = [&](const char* bar) { return g->find(std::string("Canvas/Stats/") + bar)->get_component<engine::Image>()->fill_amount(); };
        EXPECT_NEAR(fill("Power"), std::min(1.0f, c.power / 3 + frame), 1e-4f) << c.card;
        EXPECT_NEAR(fill("Speed"), std::min(1.0f, c.speed / 3 + frame), 1e-4f) << c.card;
        EXPECT_NEAR(fill("Defence"), std::min(1.0f, c.defence / 3 + frame), 1e-4f) << c.card;
    }
}

TEST(Shop, ACardPastTheCharactersIsReportedAndChangesNothing) {
    auto g = shop();
    // Character 2 is chosen first, so an unchanged choice can be told from a fall back to 0. The
    // characters end at 3, and the call goes straight to the component with 7.
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card2"));
    shop_of(*g).Playerselection(7);
    EXPECT_EQ(shop_of(*g).current_player, 2);
    EXPECT_EQ(engine::prefs::get_int("SelectedHorse"), 2);
    expect_shown_character(*g, 2);
    EXPECT_TRUE(g->logged("HorseSelection: no character 7"));
}

TEST(Shop, AStringBalanceReadsAsNoCoins) {
    // Read as a number, the text counts as 0 coins, so the price of 300 cannot be paid. The last
    // check reads the entry as text to see that the attempt did not overwrite it with a number.
    auto g = shop({{"coins", "rich"}});
    EXPECT_EQ(flowtest::text_of(*g, "Canvas/Coins"), "0");
    EXPECT_TRUE(g->logged("holds a string, not an int"));
    ASSERT_TRUE(tap(*g, "Canvas/Cards/Card1"));
    ASSERT_TRUE(tap(*g, "Canvas/Buy"));
    EXPECT_TRUE(shown(*g, "Canvas/NotMoney"));
    EXPECT_EQ(engine::prefs::get_string("coins"), "rich") << "a failed purchase writes nothing";
}

}  // namespace
