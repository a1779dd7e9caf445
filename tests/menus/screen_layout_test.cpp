// Every screen of the game's own content, as a player sees it in the page at 1280x720 and on a
// phone at 844x390: no two buttons one can tap at the same time overlap, none lies off the
// screen, each is big enough for a finger on the phone, every text fits its rect in the page's
// font, no two texts one sees overlap, and a tap reaches each button the screen is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/ui.h"
#include "real_game.h"
#include "runtime/live/view.h"
#include "runtime/runtime.h"
#include "runtime/ui_hit.h"
#include "runtime/ui_layout.h"
#include "testkit/testkit.h"

using menutest::real_game;

namespace {

// Opens each screen from a table of scenarios, collects the buttons that can be tapped and
// compares their rectangles with the screen and with each other. A row may start a scene, run
// calls that open a dialog and switch on further objects, in that order, before anything is
// measured. Helpers build the scripted calls and the common start of a level, so a new screen
// normally needs only a new row.
struct Screen {
    const char* name;
    nlohmann::json scenario;            // the scene, its saved progress and the game's own calls that open the screen
    std::vector<std::string> show;      // objects the game shows on its own later in play, shown by the test
    std::vector<std::string> expected;  // buttons that must be on this screen
};

// A window the page draws in: the reference screen scaled to fit it, widened to its shape.
struct Window {
    const char* name;
    float width, height;  // CSS px
    float scale() const { return std::min(width / engine::reference_screen.x, height / engine::reference_screen.y); }
    glm::vec2 screen() const { return glm::vec2(width, height) / scale(); }  // UI units
};
const Window desktop{"1280x720", 1280, 720};
const Window phone{"844x390", 844, 390};
constexpr float finger = 44;  // CSS px: the smallest control a finger hits reliably

struct OnScreen {
    std::string path;
    engine::ScreenRect rect;
};

// The rect of an object on a screen of the given size, by the page's rule.
engine::ScreenRect rect_on(const engine::GameObject& obj, glm::vec2 screen) {
    const engine::ScreenRect outer = obj.parent() ? rect_on(*obj.parent(), screen) : engine::ScreenRect{{0.0f, 0.0f}, screen};
    const auto* rect = obj.get_component<engine::UiRect>();
    return rect ? engine::place_rect(*rect, outer) : outer;
}

std::vector<OnScreen> tappable_buttons(engine::Runtime& rt, glm::vec2 screen) {
    std::vector<OnScreen> out;
    for (engine::Component* c : rt.live_components()) {
        auto* b = dynamic_cast<engine::Button*>(c);
        if (b && b->interactable && b->is_active_and_enabled()) out.push_back({b->game_object().path(), rect_on(b->game_object(), screen)});
    }
    return out;
}

// The page's font table (web/ui/font_metrics.json) and its word wrap (web/ui/text_fit.js).
struct FontMetrics {
    float line_height = 0, fallback = 0;
    std::map<char, float> advance;

    static FontMetrics load() {
        const auto j = nlohmann::json::parse(testkit::source_file("web/ui/font_metrics.json"));
        FontMetrics m{j.at("lineHeight").get<float>(), j.at("fallback").get<float>(), {}};
        for (const auto& [c, w] : j.at("advance").items()) m.advance[c.at(0)] = w.get<float>();
        return m;
    }
    float width(const std::string& text) const {
        float w = 0;
        for (char c : text) w += advance.count(c) ? advance.at(c) : fallback;
        return w;
    }
    std::vector<std::string> wrap(const std::string& text, float size, float box_width) const {
        std::vector<std::string> lines;
        std::istringstream paragraphs(text);
        for (std::string paragraph; std::getline(paragraphs, paragraph);) {
            std::string line;
            size_t from = 0;
            while (from <= paragraph.size()) {
                const size_t to = std::min(paragraph.find(' ', from), paragraph.size());
                const std::string word = paragraph.substr(from, to - from);
                const std::string next = line.empty() ? word : line + " " + word;
                if (!line.empty() && width(next) * size > box_width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = next;
                }
                from = to + 1;
            }
            lines.push_back(line);
        }
        return lines;
    }
};

// A text as the page draws it: its lines centred in its rect.
struct DrawnText {
    const engine::GameObject* obj;
    std::string path, value;
    engine::ScreenRect rect, ink;
};

std::string describe(const OnScreen& b) {
    std::ostringstream s;
    s << b.path << " at (" << b.rect.min.x << ", " << b.rect.min.y << ") size (" << b.rect.size.x << ", " << b.rect.size.y << ")";
    return s.str();
}

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);

bool contains(const engine::ScreenRect& outer, const engine::ScreenRect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max().x >= inner.max().x && outer.max().y >= inner.max().y;
}

// The texts a person sees: shown, not empty, and not under a solid panel drawn after them (the
// page draws in the order of the scene's tree).
std::vector<DrawnText> visible_texts(engine::Runtime& rt, glm::vec2 screen, const FontMetrics& font) {
    std::vector<DrawnText> out;
    for (engine::GameObject* obj : engine::objects_parents_first(rt.roots())) {
        if (!obj->active_in_hierarchy()) continue;
        if (auto* image = obj->get_component<engine::Image>(); image && image->enabled() && image->color.a >= 0.5f) {
            const engine::ScreenRect rect = rect_on(*obj, screen);
            std::erase_if(out, [&](const DrawnText& t) { return !t.obj->transform().is_child_of(obj->transform()) && contains(rect, t.ink); });
        }
        auto* t = obj->get_component<engine::Text>();
        if (!t || !t->is_active_and_enabled() || t->text().empty()) continue;
        const engine::ScreenRect rect = rect_on(*obj, screen);
        const auto size = static_cast<float>(t->font_size);
        float wide = 0;
        const auto lines = font.wrap(t->text(), size, rect.size.x);
        for (const std::string& line : lines) wide = std::max(wide, font.width(line) * size);
        const glm::vec2 ink_size{wide, static_cast<float>(lines.size()) * font.line_height * size};
        out.push_back({obj, obj->path(), t->text(), rect, {rect.min + (rect.size - ink_size) / 2.0f, ink_size}});
    }
    return out;
}

// Two rectangles overlap if they share some width and some height. The comparison is strict, so
// touching edges are fine: a button from x 0 to 100 and one starting at x 100 give 100 > 100,
// which is false.
bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return std::min(a.max().x, b.max().x) > std::max(a.min.x, b.min.x) && std::min(a.max().y, b.max().y) > std::max(a.min.y, b.min.y);
}

bool on_screen(const engine::ScreenRect& r, glm::vec2 screen) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y;
}

// Within a hundredth of a unit: what rounding leaves over.
bool fits(const engine::ScreenRect& inner, const engine::ScreenRect& outer) {
    constexpr float slack = 0.01f;
    return inner.size.x <= outer.size.x + slack && inner.size.y <= outer.size.y + slack;
}

// Builds one scenario step. The default time of 0.5 seconds is later than the 0.2 used for opening
// a level, and leaves a second before the screen is measured at 1.5.
nlohmann::json call(const std::string& op, nlohmann::json args = nlohmann::json::array(), double at = 0.5) {
    return {{"at", at}, {"call", op}, {"args", std::move(args)}};
}
// A level after the player has tapped Play on its opening panel, then the given calls.
nlohmann::json level(const char* scene, nlohmann::json steps) {
    // The two opening calls go in front of the given steps and run at 0.2, so the opening panel
    // has been dealt with when calls with the default time arrive at 0.5.
    steps.insert(steps.begin(), {call("GameManager.StartGame", nlohmann::json::array(), 0.2), call("GameManager.closeCAdds", nlohmann::json::array(), 0.2)});
    return {{"scene", scene}, {"steps", std::move(steps)}};
}
// Enough progress to open the lists fully, because locked entries are not interactable and would
// drop out of the comparison.
const nlohmann::json everything_open = {{"LevelOpen", 3}, {"Tank1", 7}, {"coins", 0}};

TEST(ScreenLayout, ButtonsAndTextsOfOneScreenFitTheScreenAndEachOther) {
    const nlohmann::json hud = call("GameDialogs_AR.ShowUI");
    const double mission_set = 4.5;  // s: the level's opening shot is over and its objective shows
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
        {"mission complete", level("Scene", {call("GameDialogs_AR.Dia_Success", nlohmann::json::array(), mission_set)}), {}, {"Level/Canvas/SuccessPanel/Next"}},
        {"mission failed", level("Scene", {call("GameDialogs_AR.Dia_Failed", nlohmann::json::array(), mission_set)}), {}, {"Level/Canvas/FailedPanel/Main"}},
        {"paused", level("Scene", {call("GameDialogs_AR.Dia_Paused", nlohmann::json::array(), mission_set)}), {}, {"Level/Canvas/PausedPanel/Resume"}},
        {"rate us over the HUD", level("Scene", {hud, call("GameDialogs_AR.Dia_Rate", nlohmann::json::array(), mission_set)}), {}, {"Level/Canvas/RateUsPanel/Later"}},
    };
    const FontMetrics font = FontMetrics::load();
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        auto g = real_game(s.scenario);
        g->seconds(5);
        for (const std::string& path : s.show) {
            ASSERT_NE(g->find(path), nullptr) << path;
            g->find(path)->set_active(true);
        }
        g->frames(2);
        for (const std::string& path : s.expected) {
            // A tap at its centre reaches it: nothing drawn over it takes the tap.
            const engine::GameObject* over = g->find(path) ? engine::UiPointer::cover(*g->find(path)->get_component<engine::Button>()) : nullptr;
            EXPECT_EQ(over, nullptr) << path << " lies under " << (over ? over->path() : "") << " on the screen " << s.name;
        }
        for (const Window& w : {desktop, phone}) {
            SCOPED_TRACE(w.name);
            const std::vector<OnScreen> buttons = tappable_buttons(g->rt(), w.screen());
            for (const std::string& path : s.expected)
                EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const OnScreen& b) { return b.path == path; }))
                    << path << " is not on the screen " << s.name;
            for (size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_TRUE(on_screen(buttons[i].rect, w.screen())) << s.name << ": " << describe(buttons[i]) << " leaves the screen";
                if (w.width == phone.width) {
                    EXPECT_GE(std::min(buttons[i].rect.size.x, buttons[i].rect.size.y) * w.scale(), finger)
                        << s.name << ": " << describe(buttons[i]) << " is too small for a finger";
                }
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                        << s.name << ": " << describe(buttons[i]) << " overlaps " << describe(buttons[j]);
            }
            const std::vector<DrawnText> texts = visible_texts(g->rt(), w.screen(), font);
            for (size_t i = 0; i < texts.size(); ++i) {
                EXPECT_TRUE(fits(texts[i].ink, texts[i].rect)) << s.name << ": \"" << texts[i].value << "\" (" << texts[i].path << ") needs "
                                                            << texts[i].ink.size.x << " x " << texts[i].ink.size.y << " in a rect of "
                                                            << texts[i].rect.size.x << " x " << texts[i].rect.size.y;
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(overlap(texts[i].ink, texts[j].ink))
                        << s.name << ": \"" << texts[i].value << "\" (" << texts[i].path << ") overlaps \"" << texts[j].value << "\" ("
                        << texts[j].path << ")";
            }
        }
    }
}

}  // namespace
