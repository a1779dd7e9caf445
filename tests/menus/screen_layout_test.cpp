// Every screen of the game's own content, as a player sees it at 1280x720: no two buttons one can
// tap at the same time overlap, none lies off the screen, and a tap reaches each button the screen
// is for.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ui.h"
#include "real_game.h"
#include "runtime/runtime.h"
#include "runtime/ui_hit.h"
#include "runtime/ui_layout.h"

using menutest::real_game;

namespace {

struct Screen {
    const char* name;
    nlohmann::json scenario;            // the scene, its saved progress and the game's own calls that open the screen
    std::vector<std::string> show;      // objects the game shows on its own later in play, shown by the test
    std::vector<std::string> expected;  // buttons that must be on this screen
};

struct OnScreen {
    std::string path;
    engine::ScreenRect rect;
};

std::vector<OnScreen> tappable_buttons(engine::Runtime& rt) {
    std::vector<OnScreen> out;
    for (engine::Component* c : rt.live_components()) {
        auto* b = dynamic_cast<engine::Button*>(c);
        if (b && b->interactable && b->is_active_and_enabled())
            out.push_back({b->game_object().path(), engine::screen_rect(b->game_object())});
    }
    return out;
}

std::string describe(const OnScreen& b) {
    std::ostringstream s;
    s << b.path << " at (" << b.rect.min.x << ", " << b.rect.min.y << ") size (" << b.rect.size.x << ", " << b.rect.size.y << ")";
    return s.str();
}

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return std::min(a.max().x, b.max().x) > std::max(a.min.x, b.min.x) && std::min(a.max().y, b.max().y) > std::max(a.min.y, b.min.y);
}

bool on_screen(const engine::ScreenRect& r) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max().x <= engine::reference_screen.x && r.max().y <= engine::reference_screen.y;
}

nlohmann::json call(const std::string& op, nlohmann::json args = nlohmann::json::array(), double at = 0.5) {
    return {{"at", at}, {"call", op}, {"args", std::move(args)}};
}
// A level after the player has tapped Play on its opening panel, then the given calls.
nlohmann::json level(const char* scene, nlohmann::json steps) {
    steps.insert(steps.begin(), {call("GameManager.StartGame", nlohmann::json::array(), 0.2), call("GameManager.closeCAdds", nlohmann::json::array(), 0.2)});
    return {{"scene", scene}, {"steps", std::move(steps)}};
}
const nlohmann::json everything_open = {{"LevelOpen", 3}, {"Tank1", 7}, {"coins", 0}};

TEST(ScreenLayout, ButtonsOfOneScreenNeitherOverlapNorLeaveTheScreen) {
    const nlohmann::json hud = call("GameDialogs_AR.ShowUI");
    const Screen screens[] = {
        {"Startup asking for consent", {{"scene", "Startup"}}, {}, {"Canvas/ConsentPanel/Accept", "Canvas/ConsentPanel/Decline"}},
        {"MainMenu", {{"scene", "MainMenu"}}, {}, {"Canvas/Play", "Canvas/Exit", "Canvas/Privacy"}},
        {"MainMenu asking to leave", {{"scene", "MainMenu"}, {"steps", {call("MainMenu_AR.Exit")}}}, {}, {"Canvas/ExitDialog/Yes"}},
        {"MainMenu privacy text", {{"scene", "MainMenu"}, {"steps", {call("privacypolicy.OnPrivacyButtonClicked")}}}, {},
         {"Canvas/PrivacyClose"}},
        {"Shop", {{"scene", "Shop"}}, {}, {"Canvas/Cards/Card0", "Canvas/Back", "Canvas/Play"}},
        {"Shop offering a character", {{"scene", "Shop"}, {"steps", {call("HorseSelection.Playerselection", {2})}}}, {},
         {"Canvas/Buy"}},
        {"Shop short of coins",
         {{"scene", "Shop"}, {"steps", {call("HorseSelection.Playerselection", {3}), call("HorseSelection.Buy")}}}, {},
         {"Canvas/Buy"}},
        {"LevelSelect", {{"scene", "LevelSelect"}, {"prefs", everything_open}}, {}, {"Canvas/Scroll/Level3", "Canvas/Buttons/Back"}},
        {"MissionSelect", {{"scene", "MissionSelect"}, {"prefs", everything_open}}, {},
         {"Canvas/Missions/Mission5", "Canvas/Unlocks/Badge5", "Canvas/Next"}},
        {"Training", {{"scene", "Training"}}, {}, {"Canvas/Kick3"}},
        {"jail HUD", level("Scene", {hud}), {"Level/Canvas/Controls/Transform"},
         {"Level/Canvas/Controls/Punch1", "Level/Canvas/Controls/Fly", "Level/Canvas/PauseBtn"}},
        {"city HUD", level("City", {hud}), {"Level/Canvas/Controls/Transform"}, {"Level/Canvas/Controls/Kick"}},
        {"rescue HUD", level("Rescue", {hud}), {"Level/Canvas/Controls/Transform", "RescueCanvas/SprayButton"},
         {"RescueCanvas/SprayButton", "Level/Canvas/Controls/Kick3"}},
        {"level opening panel", {{"scene", "Scene"}}, {}, {"Level/Canvas/CAdd/PlayButton", "Level/Canvas/PauseBtn"}},
        {"mission complete", level("Scene", {call("GameDialogs_AR.Dia_Success")}), {}, {"Level/Canvas/SuccessPanel/Next"}},
        {"mission failed", level("Scene", {call("GameDialogs_AR.Dia_Failed")}), {}, {"Level/Canvas/FailedPanel/Main"}},
        {"paused", level("Scene", {call("GameDialogs_AR.Dia_Paused")}), {}, {"Level/Canvas/PausedPanel/Resume"}},
        {"rate us over the HUD", level("Scene", {hud, call("GameDialogs_AR.Dia_Rate")}), {}, {"Level/Canvas/RateUsPanel/Later"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        auto g = real_game(s.scenario);
        g->seconds(1.5);
        for (const std::string& path : s.show) {
            ASSERT_NE(g->find(path), nullptr) << path;
            g->find(path)->set_active(true);
        }
        g->frames(2);
        const std::vector<OnScreen> buttons = tappable_buttons(g->rt());
        for (const std::string& path : s.expected) {
            EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const OnScreen& b) { return b.path == path; }))
                << path << " is not on the screen " << s.name;
            // A tap at its centre reaches it: nothing drawn over it takes the tap.
            const engine::GameObject* over = g->find(path) ? engine::UiPointer::cover(*g->find(path)->get_component<engine::Button>()) : nullptr;
            EXPECT_EQ(over, nullptr) << path << " lies under " << (over ? over->path() : "") << " on the screen " << s.name;
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(on_screen(buttons[i].rect)) << s.name << ": " << describe(buttons[i]) << " leaves the screen";
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                    << s.name << ": " << describe(buttons[i]) << " overlaps " << describe(buttons[j]);
        }
    }
}

}  // namespace
