// The level, mission and unlock lists: the stored count forced into range, the first buttons open.
#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs.h"
#include "engine/scenes.h"
#include "flow/scene_checks.h"
#include "menus/LevelSelection.h"
#include "testkit/testkit.h"

using flowtest::interactable;
using flowtest::shown;

namespace {

// A list screen: the component on "List" over `buttons` buttons whose lock overlay sits at
// `lock_child` (the other child is a label).
std::string list_scene(const std::string& type, int buttons, int lock_child, const std::string& more_fields = "") {
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json content = nlohmann::json::array();
    for (int i = 0; i < buttons; ++i) {
        nlohmann::json children = {{{"name", "Label"}}};
        // With the label already in place, 0 puts the lock first and 1 puts it second. Larger
        // values would point past the end of the list, so only these two may be passed.
        children.insert(children.begin() + lock_child, nlohmann::json{{"name", "Lock"}});
        // Buttons start unusable, so one that is usable later was opened by the list.
        objects.push_back({{"name", "B" + std::to_string(i)}, {"components", {{{"type", "Button"}, {"interactable", false}}}},
                           {"children", children}});
        content.push_back("B" + std::to_string(i));
    }
    // The extra fields are the inside of a JSON object, without its braces. The type and the
    // buttons are set afterwards and win over fields of the same name.
    nlohmann::json list = nlohmann::json::parse("{" + more_fields + "}");
    list["type"] = type;
    list["levelsContent"] = content;
    objects.push_back({{"name", "List"}, {"components", {list}}});
    return nlohmann::json{{"objects", objects}}.dump();
}

// Counts the usable buttons and checks on the way that each one is either usable or locked, never
// both or neither.
int open_buttons(testkit::Game& g, int buttons) {
    int open = 0;
    for (int i = 0; i < buttons; ++i) {
        const std::string b = "B" + std::to_string(i);
        EXPECT_EQ(interactable(g, b), !shown(g, b + "/Lock")) << b << ": usable exactly when unlocked";
        open += interactable(g, b);
    }
    return open;
}

TEST(SelectionLists, ForceTheStoredCountIntoRangeAndOpenThatManyButtons) {
    struct Case {
        const char* type;
        const char* key;
        int lock_child;
        std::optional<int> stored;
        int forced;
    };
    // The lowest count is 1, for a missing, zero or negative value. The highest differs by list: 3
    // levels, 5 missions, 7 unlocks. The last two lists share "Tank1", so a stored 8 becomes 5 in
    // one and 7 in the other. The missions take their lock from the second child, the other lists
    // from the first.
    for (const Case& c : {Case{"LevelSelection", "LevelOpen", 0, std::nullopt, 1}, Case{"LevelSelection", "LevelOpen", 0, -3, 1},
                          Case{"LevelSelection", "LevelOpen", 0, 2, 2}, Case{"LevelSelection", "LevelOpen", 0, 6, 3},
                          Case{"MissionOneSelection", "Tank1", 1, std::nullopt, 1}, Case{"MissionOneSelection", "Tank1", 1, 3, 3},
                          Case{"MissionOneSelection", "Tank1", 1, 8, 5}, Case{"PlayerUnlockSelection", "Tank1", 0, 0, 1},
                          Case{"PlayerUnlockSelection", "Tank1", 0, 8, 7}}) {
        nlohmann::json prefs = nlohmann::json::object();
        if (c.stored) prefs[c.key] = *c.stored;
        // Eight buttons are more than the highest count of any list here, so the limit comes from
        // the list itself and not from running out of buttons.
        testkit::Game g({{"scenes/Main.json", list_scene(c.type, 8, c.lock_child)}}, nlohmann::json{{"prefs", prefs}}.dump());
        g.frames(1);
        // The -99 appears only in the failure message and stands for a value that was not stored.
        EXPECT_EQ(engine::prefs::get_int(c.key), c.forced) << c.type << " " << c.stored.value_or(-99);
        EXPECT_EQ(open_buttons(g, 8), c.forced) << c.type;
    }
}

TEST(SelectionLists, AListShorterThanItsCountIsReportedNotOverrun) {
    // The stored 3 is within range, but the scene has one button. The list opens entry 0 and
    // reports the missing entry 1 instead of reading past the end.
    testkit::Game g({{"scenes/Main.json", list_scene("LevelSelection", 1, 0)}}, R"({"prefs": {"LevelOpen": 3}})");
    g.frames(2);
    EXPECT_EQ(open_buttons(g, 1), 1);
    EXPECT_TRUE(g.logged("LevelSelection: levelsContent[1] is not set in the scene"));
}

TEST(SelectionLists, TheUnlockListShowsItsNextButtonWhileTheFirstEntryIsSet) {
    struct Case {
        const char* playerunlock;
        bool next;
    };
    for (Case c : {Case{R"(["B0"])", true}, Case{"[null]", false}, Case{"[]", false}}) {
        const std::string fields = std::string(R"("nextbtn": "Next", "playerunlock": )") + c.playerunlock;
        auto scene = nlohmann::json::parse(list_scene("PlayerUnlockSelection", 2, 0, fields));
        // The Next object starts in the opposite state to the expected one, so the list must
        // really switch it on or off to pass.
        scene["objects"].push_back({{"name", "Next"}, {"active", !c.next}});
        testkit::Game g({{"scenes/Main.json", scene.dump()}});
        g.frames(1);
        EXPECT_EQ(shown(g, "Next"), c.next) << c.playerunlock;
    }
}

const char* kLevels = R"({"objects": [
  {"name": "List", "components": [{"type": "LevelSelection", "loading": "Loading", "bg": "Bg", "scroll": "Scroll", "btns": "Btns"}]},
  {"name": "Loading", "active": false}, {"name": "Bg"}, {"name": "Scroll"}, {"name": "Btns"}]})";

TEST(SelectionLists, ALevelButtonLoadsTheSceneItNamesBehindTheLoadingScreen) {
    testkit::Game g({{"build.json", R"({"scenes": ["Levels", "Jail"]})"}, {"scenes/Levels.json", kLevels},
                     {"scenes/Jail.json", R"({"objects": []})"}});
    g.frames(1);
    g.find("List")->get_component<LevelSelection>()->ChangeScene("Jail");
    // Checked before another frame runs: the loading screen replaces the list within the call
    // itself, while the new scene is active only after the next frame.
    EXPECT_TRUE(shown(g, "Loading"));
    for (const char* hidden : {"Bg", "Scroll", "Btns"}) EXPECT_FALSE(shown(g, hidden)) << hidden;
    EXPECT_EQ(LevelSelection::levelLoaded, "Jail");
    g.frames(1);
    EXPECT_EQ(engine::scenes::active_name(), "Jail");
}

TEST(SelectionLists, ALevelButtonNamingASceneOutsideTheBuildKeepsTheListUsable) {
    testkit::Game g({{"build.json", R"({"scenes": ["Levels"]})"}, {"scenes/Levels.json", kLevels}});
    g.frames(1);
    g.find("List")->get_component<LevelSelection>()->ChangeScene("Nowhere");
    g.frames(1);
    // The name is not in the build list, so no scene change will come to clear the loading screen
    // away. It must not stay up, or the player would be stuck on it.
    EXPECT_FALSE(shown(g, "Loading"));
    EXPECT_TRUE(shown(g, "Scroll"));
    EXPECT_EQ(LevelSelection::levelLoaded, "");
    EXPECT_TRUE(g.logged("LevelSelection: no scene named 'Nowhere' in the build list"));
}

}  // namespace
