/*
 * Runs two paths over one list of characters: browsing (ShowID and its callers) moves _currentID,
 * while picking a card (Playerselection) sets current_player and the price that Buy charges. Both
 * paths store their character under "SelectedHorse", so the latest call wins. The coins are read
 * from the store in start; Buy checks and lowers that copy, then writes it back. update refreshes
 * the unlock display and polls the arrow keys.
 */
#include "menus/HorseSelection.h"

#include <array>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "flow/scene_refs.h"
#include "menus/unlock_list.h"

namespace {

// Bar values per character: image1, image2, image3.
constexpr std::array<std::array<float, 3>, 4> kBars{{{1.5f, 2.0f, 2.5f}, {2.0f, 2.5f, 1.5f}, {2.5f, 2.0f, 1.5f}, {2.7f, 2.5f, 1.5f}}};

}  // namespace

void HorseSelection::click() { flow::play_once(*this, buttonSound); }

bool HorseSelection::is_character(int id) const {
    // Both lists must cover the id, so the shorter one sets the range: five objects with four
    // prices allow 0 to 3.
    const bool ok = id >= 0 && id < static_cast<int>(GOList.size()) && id < static_cast<int>(prices.size());
    if (!ok)
        engine::log::warn_once("HorseSelection: no character " + std::to_string(id) + " in GOList and prices");
    return ok;
}

void HorseSelection::start() {
    coins = engine::prefs::get_int("coins");
    if (flow::check_set(bool(AvailableCoins), *this, "AvailableCoins")) AvailableCoins->set_text(std::to_string(coins));
    flow::set_shown(buybutton, false, *this, "buybutton");
    flow::set_shown(price, false, *this, "price");
    engine::prefs::set_int("SelectedHorse", 0);
    engine::time::set_time_scale(1.0f);
    // Everything is hidden first, so that ShowID(0) below leaves just character 0 showing.
    for (auto& character : GOList) flow::set_shown(character, false, *this, "GOList entry");
    menus::clamp_stored_count("Playerselect1", 4);
    levelOpen = 4;
    ShowID(0);
}

void HorseSelection::update() {
    for (int i = 0; i < levelOpen; ++i) {
        // The loop ends at the first missing entry: with levelOpen 4 and three entries, 0 to 2 are
        // shown and index 3 stops it.
        if (!flow::check_set(i < static_cast<int>(playerunlock.size()), *this, "playerunlock entry " + std::to_string(i))) break;
        flow::set_shown(playerunlock[i], true, *this, "playerunlock entry " + std::to_string(i));
    }
    // Read after the loop above, since that loop may have just shown this entry. A short list or
    // an empty entry counts as locked.
    const bool unlocked = _currentID < static_cast<int>(playerunlock.size()) && playerunlock[_currentID] &&
                          playerunlock[_currentID]->active_in_hierarchy();
    flow::set_shown(Selectbtn, !unlocked, *this, "Selectbtn");
    if (engine::input::get_key_down(engine::input::Key::RightArrow)) {
        ShowNext();
        click();
    }
    if (engine::input::get_key_down(engine::input::Key::LeftArrow)) {
        click();
        ShowPrevious();
    }
}

void HorseSelection::ShowID(int ID) {
    const int n = static_cast<int>(GOList.size());
    // Wraps at the ends: with four characters, 4 becomes 0 and -1 becomes 3. A number further past
    // the end, such as 5, is not wrapped and is refused by is_character.
    if (ID == n) ID = 0;
    else if (ID < 0) ID = n - 1;
    if (!is_character(ID)) return;
    // Hiding comes before showing because ID can equal _currentID, as in the call from start; the
    // reverse order would leave that character hidden.
    flow::set_shown(GOList[_currentID], false, *this, "GOList entry");
    _currentID = ID;
    flow::set_shown(GOList[ID], true, *this, "GOList entry");
    engine::prefs::set_int("SelectedHorse", _currentID);
}

void HorseSelection::ShowNext() {
    click();
    ShowID(_currentID + 1);
}

void HorseSelection::ShowPrevious() {
    click();
    ShowID(_currentID - 1);
}

void HorseSelection::Playerselection(int id) {
    // Checked first because prices[id] and GOList[id] are indexed below without another test.
    if (!is_character(id)) return;
    current_player = id;
    player_price = prices[id];
    for (auto& character : GOList) flow::set_shown(character, false, *this, "GOList entry");
    // Card 0, and the character whose number equals the purchases so far, need no purchase.
    const bool for_sale = id != 0 && id != count;
    if (flow::check_set(bool(PriceText), *this, "PriceText")) {
        PriceText->set_enabled(for_sale);
        if (for_sale) PriceText->set_text(std::to_string(player_price));
    }
    flow::set_shown(buybutton, for_sale, *this, "buybutton");
    flow::set_shown(price, for_sale, *this, "price");
    flow::set_shown(selectbutton, !for_sale, *this, "selectbutton");
    SetValues();
    flow::set_shown(GOList[id], true, *this, "GOList entry");
    engine::prefs::set_int("SelectedHorse", id);
}

void HorseSelection::Buy() {
    // Works on the card last given to Playerselection; character 0 and numbers above 3 are
    // ignored.
    if (current_player < 1 || current_player > 3) return;
    // A price equal to the balance can be paid: 500 coins buy a card costing 500 and leave 0.
    if (player_price > coins) {
        flow::set_shown(not_money, true, *this, "not_money");
        // Moneyset is scheduled by name to hide the notice after 2 seconds, so renaming it means
        // changing this string too.
        invoke("Moneyset", 2.0f);
        return;
    }
    flow::set_shown(buybutton, false, *this, "buybutton");
    flow::set_shown(price, false, *this, "price");
    flow::set_shown(selectbutton, true, *this, "selectbutton");
    coins -= player_price;
    engine::prefs::set_int("coins", coins);
    if (current_player == 1 || current_player == 2) ++count;
}

// Only numbers with a row in kBars change the bars; others leave them as they were. With WiatTime
// 5, character 0 gets 1.5 / 5 = 0.3, then 0.4 and 0.5, each plus the current delta.
void HorseSelection::SetValues() {
    if (current_player < 0 || current_player >= static_cast<int>(kBars.size())) return;
    const auto& bars = kBars[static_cast<size_t>(current_player)];
    // A divisor of 0 gives an infinite value, which the fill clamps to a full bar.
    auto fill = [&](const engine::Ref<engine::Image>& image, float value, const char* name) {
        if (flow::check_set(bool(image), *this, name))
            image->set_fill_amount(value / static_cast<float>(WiatTime) + engine::time::delta());
    };
    fill(image1, bars[0], "image1");
    fill(image2, bars[1], "image2");
    fill(image3, bars[2], "image3");
}

void HorseSelection::Moneyset() { flow::set_shown(not_money, false, *this, "not_money"); }

void HorseSelection::ButtonBack() {
    click();
    // Relies on the build order: the screen to return to must sit directly before this one.
    engine::scenes::load(engine::scenes::active_index() - 1);
}

void HorseSelection::ButtonNexLevel() {
    click();
    engine::scenes::load(engine::scenes::active_index() + 1);
}

BRAWL_COMPONENT(HorseSelection)
