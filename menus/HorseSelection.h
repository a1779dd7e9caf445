/*
 * Holds the references, numbers and handlers of one screen, nearly all registered by name in
 * reflect. Two positions are kept apart: _currentID follows browsing, and current_player follows
 * card picks and is the one Buy and SetValues use. GOList, prices and playerunlock run in
 * parallel, indexed by character number. start loads the balance and resets the display, so it has
 * to run before the handlers.
 */
#pragma once
// The character shop: browse the characters, buy characters 1 to 3 with coins, choose the one to
// play ("SelectedHorse"). Purchases last only while the screen is open.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"

class HorseSelection : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> buttonSound;
    std::vector<engine::ObjectRef> GOList;  // one display object per character
    std::vector<int> prices;                // per character
    // Entry i is shown for each i below levelOpen; while the browsed character's entry is active,
    // Selectbtn is hidden.
    std::vector<engine::ObjectRef> playerunlock;
    // Shown together with price while the picked card is for sale; otherwise selectbutton takes
    // their place.
    engine::ObjectRef buybutton;
    engine::ObjectRef price;
    engine::ObjectRef selectbutton;
    engine::ObjectRef not_money;
    // start overwrites this with 4, so a value set beforehand does not last.
    int levelOpen = 0;
    int count = 0;     // purchases of characters 1 and 2 since the screen opened
    int WiatTime = 1;  // divisor of the three bars
    engine::Ref<engine::Image> image1;
    engine::Ref<engine::Image> image2;
    engine::Ref<engine::Image> image3;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Text> AvailableCoins;
    int current_player = 0;
    int coins = 0;
    // Copied from prices when a card is picked. Before the first pick it is 0, and current_player
    // 0 keeps Buy from acting.
    int player_price = 0;
    // Separate from selectbutton: update switches this one by the browsed character, while that
    // one follows the picked card.
    engine::ObjectRef Selectbtn;

    void start() override;
    void update() override;
    void ShowID(int ID);
    void ShowNext();
    void ShowPrevious();
    void Playerselection(int id);
    void Buy();
    void SetValues();
    void Moneyset();
    void ButtonBack();
    void ButtonNexLevel();

    // The character shown by browsing.
    int shown_character() const { return _currentID; }

    // The names are plain strings that the compiler does not compare with the members, so a
    // renamed member needs its string checked by hand.
    static void reflect(engine::TypeBuilder<HorseSelection>& t) {
        t.field("buttonSound", &HorseSelection::buttonSound)
            .field("GOList", &HorseSelection::GOList)
            .field("prices", &HorseSelection::prices)
            .field("playerunlock", &HorseSelection::playerunlock)
            .field("buybutton", &HorseSelection::buybutton)
            .field("price", &HorseSelection::price)
            .field("selectbutton", &HorseSelection::selectbutton)
            .field("not_money", &HorseSelection::not_money)
            .field("levelOpen", &HorseSelection::levelOpen)
            .field("count", &HorseSelection::count)
            .field("WiatTime", &HorseSelection::WiatTime)
            .field("image1", &HorseSelection::image1)
            .field("image2", &HorseSelection::image2)
            .field("image3", &HorseSelection::image3)
            .field("PriceText", &HorseSelection::PriceText)
            .field("AvailableCoins", &HorseSelection::AvailableCoins)
            .field("current_player", &HorseSelection::current_player)
            .field("coins", &HorseSelection::coins)
            .field("player_price", &HorseSelection::player_price)
            .field("Selectbtn", &HorseSelection::Selectbtn)
            .op("ShowID", &HorseSelection::ShowID)
            .op("ShowNext", &HorseSelection::ShowNext)
            .op("ShowPrevious", &HorseSelection::ShowPrevious)
            .op("Playerselection", &HorseSelection::Playerselection)
            .op("Buy", &HorseSelection::Buy)
            .op("SetValues", &HorseSelection::SetValues)
            .op("Moneyset", &HorseSelection::Moneyset)
            .op("ButtonBack", &HorseSelection::ButtonBack)
            .op("ButtonNexLevel", &HorseSelection::ButtonNexLevel);
    }

private:
    // Changed only by ShowID, after is_character has accepted the number, so it is never negative.
    int _currentID = 0;
    void click();
    bool is_character(int id) const;
};
