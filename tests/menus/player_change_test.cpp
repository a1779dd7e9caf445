// The hero's body and rig follow the stored character choice.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "menus/PlayerChange.h"
#include "real_game.h"

using menutest::real_game;

namespace {

// Starts the level with different stored values for "SelectedHorse" and checks that exactly one of
// the four bodies is shown, that the animator carries the rig with the same number, and that
// PlayerChange sits on the player object.
TEST(PlayerChange, ShowsTheStoredCharactersBodyWithItsRig) {
    struct Case {
        nlohmann::json stored;  // null: never stored
        int plays;
        bool reported;
    };
    // Characters run from 0 to 3. Both 9 and -1 fall back to character 0 and are reported, while a
    // missing entry or the text "two" also plays character 0 but without a report from
    // PlayerChange.
    for (const Case& c : {Case{nullptr, 0, false}, Case{2, 2, false}, Case{3, 3, false}, Case{9, 0, true}, Case{-1, 0, true},
                          Case{"two", 0, false}}) {
        nlohmann::json prefs = nlohmann::json::object();
        if (!c.stored.is_null()) prefs["SelectedHorse"] = c.stored;
        auto g = real_game({{"scene", "Scene"}, {"prefs", prefs}});
        g->seconds(1.2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(flowtest::shown(*g, "Level/Player/Body" + std::to_string(i)), i == c.plays) << c.stored << " body " << i;
        auto* animator = g->find("Level/Player")->get_component<engine::Animator>();
        ASSERT_TRUE(animator->avatar);
        EXPECT_EQ(animator->avatar->name, "PlayerRig" + std::to_string(c.plays));
        ASSERT_TRUE(PlayerChange::instance_playerchange);
        EXPECT_EQ(&PlayerChange::instance_playerchange->game_object(), g->find("Level/Player"));
        EXPECT_EQ(g->logged("PlayerChange: no character"), c.reported) << c.stored;
    }
}

}  // namespace
