// The missions a level plays, read from its scene: what its mission controllers set up, and the
// command lines and scenario files that ask for one it does not.
#include <gtest/gtest.h>

#include "runtime/content/missions.h"
#include "testkit/testkit.h"

namespace {

// The same string goes to the binary as --assets and is spliced into the expected messages, so the
// path that the binary prints has to match it character for character.
const std::string content_dir = std::string(BRAWL_SOURCE_DIR) + "/content";

// Turns each scene name into its build index, reads the missions from that scene's content and
// compares them with the list index by index. No game is started.
TEST(LevelMissions, EachLevelPlaysTheMissionsItsControllerSetsUp) {
    struct Case {
        const char* scene;
        std::vector<int> played;  // of -1..7; empty: the scene places no mission controller
    };
    const std::vector<Case> cases = {
        {"Scene", {0, 1, 2, 3, 4, 5, 6}},
        {"City", {0, 1, 2}},
        {"Rescue", {0, 1, 2, 3, 6}},
        {"Training", {}},
        {"MissionSelect", {}},
    };
    const auto content = engine::Content::load(content_dir);
    for (const auto& c : cases) {
        const auto missions = engine::level_missions(*content, content->index_of(c.scene));
        // An empty list in the table demands no value at all, which is a different result from a
        // controller that sets up no mission; that one gives a value with empty indices, as the
        // next test shows. The assertion also guards the dereference below.
        ASSERT_EQ(missions.has_value(), !c.played.empty()) << c.scene;
        if (!missions) continue;
        // The loop goes one past each end of 0-6, so -1 and 7 must be refused too, and a gap
        // counts as well: for Rescue, 4 and 5 must come back false between 3 and 6.
        for (int m = -1; m <= 7; ++m)
            EXPECT_EQ(missions->plays(m), std::find(c.played.begin(), c.played.end(), m) != c.played.end()) << c.scene << " " << m;
    }
}

// A scene "Arena" with a jail controller on "Jail" (its enemy groups as given) and the City's
// fight placed through a template on "Yard/Fight/Gang" (or not).
TEST(LevelMissions, TheControllerSettingUpTheFewestNamesTheRangeWhereverItIsPlaced) {
    struct Case {
        const char* what;
        const char* groups;  // the jail controller's Enemyplayer, or none
        bool fight;
        std::vector<int> indices;
        std::string explained;  // after "Arena plays ", up to " (FILE)"
    };
    // The smaller count wins. Seven jail groups against the fight's three missions give 0-2, named
    // after the fight; two groups against the same three give 0-1, named after the jail. Nine
    // groups without a fight stop at 0-6, since the count is capped at the seven missions.
    const std::vector<Case> cases = {
        {"the fight sets up fewer than seven groups", R"(["Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail"])", true, {0, 1, 2},
         "missions 0-2: the ones its Zidadid_Controler on Yard/Fight/Gang sets up"},
        {"two enemy groups set up two missions", R"(["Jail", "Jail"])", true, {0, 1}, "missions 0-1: the ones its MissionController on Jail sets up"},
        {"more groups than missions", R"(["Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail"])", false,
         {0, 1, 2, 3, 4, 5, 6}, "missions 0-6: the ones its MissionController on Jail sets up"},
        {"no enemy group", "[]", false, {}, "no mission: its MissionController on Jail sets up none"},
        {"the list not given", nullptr, false, {}, "no mission: its MissionController on Jail sets up none"},
    };
    for (const auto& c : cases) {
        testkit::TempDir d;
        d.write("build.json", R"({"scenes": ["Arena"]})");
        // Written for every case, but it only matters when the scene refers to it. The reference
        // is named Fight under Yard and the template's child is Gang, which makes the path
        // Yard/Fight/Gang in the explanation.
        d.write("templates/fight.json", R"({"children": [{"name": "Gang", "components": [{"type": "Zidadid_Controler"}]}]})");
        // A null groups pointer leaves the Enemyplayer field out, while "[]" writes it as an empty
        // list. Both must end in the same answer, no mission.
        const std::string jail = c.groups ? std::string(R"({"type": "MissionController", "Enemyplayer": )") + c.groups + "}"
                                          : std::string(R"({"type": "MissionController"})");
        d.write("scenes/Arena.json", R"({"objects": [{"name": "Jail", "components": [)" + jail + "]}" +
                                         (c.fight ? R"(, {"name": "Yard", "children": [{"template": "fight", "name": "Fight"}]})" : "") + "]}");
        const auto content = engine::Content::load(d.str());
        // Arena is the only scene of the build list, so its index is 0.
        const auto missions = engine::level_missions(*content, 0);
        // A value is required even where no mission is set up, because the scene does place a
        // controller.
        ASSERT_TRUE(missions) << c.what;
        EXPECT_EQ(missions->indices, c.indices) << c.what;
        // The file named is the scene's, also when the controller that decided the range came in
        // through the template.
        EXPECT_EQ(missions->explain("Arena"), "Arena plays " + c.explained + " (" + d.str() + "/scenes/Arena.json)") << c.what;
    }
}

TEST(LevelMissions, RangesReadAsRunsOfIndices) {
    struct Case {
        std::vector<int> indices;
        const char* shown;
    };
    // Neighbouring indices collapse into a run: in {0, 1, 2, 3, 6} the first four become 0-3 and 6
    // stands alone. Commas separate the parts except before the last, which takes "and". The extra
    // parentheses around the call keep the macro from splitting the braced list at its commas.
    for (const auto& c : std::vector<Case>{{{0, 1, 2}, "0-2"}, {{0, 1, 2, 3, 6}, "0-3 and 6"}, {{1, 3, 4, 6}, "1, 3-4 and 6"},
                                           {{5}, "5"}, {{}, "none"}})
        EXPECT_EQ((engine::LevelMissions{c.indices, "", "", ""}.ranges()), c.shown);
}

// An index no level sets up is refused before anything runs, naming the game's range; one the
// game has but the level does not set up runs, as the game's menus can open it, with a warning
// naming the level's range and where it comes from.
TEST(LevelMissions, AnIndexNoLevelSetsUpIsRefusedOnEveryCommandAndOneThisLevelLacksIsWarned) {
    struct Case {
        std::string what, args;
        int code;
        std::string expect;
    };
    // The scenarios stop at 0.1, so the accepted ones end quickly by themselves.
    testkit::TempDir work;
    work.write("city3.json", R"({"scene": "City", "mission": 3, "until": 0.1})");
    work.write("city2.json", R"({"scene": "City", "mission": 2, "until": 0.1})");
    work.write("menu9.json", R"({"scene": "MainMenu", "mission": 9, "until": 0.1})");
    work.write("menu5.json", R"({"scene": "MainMenu", "mission": 5, "until": 0.1})");
    const std::string city = "City plays missions 0-2: the ones its Zidadid_Controler on GameController sets up (" + content_dir +
                             "/scenes/City.json), so it has nothing to win there";
    const std::string none = "no level of the game sets it up: they set up missions 0-6";
    // Exit code 2 goes with an index outside 0-6 and exit code 0 with one inside it. City with
    // mission 3 therefore runs with a warning, and MainMenu runs with 5 but not with 9. In the
    // playtest case mission 1 is good and 7 is not, and the one bad index refuses the whole
    // command.
    const std::vector<Case> cases = {
        {"play", "play --scene City --mission 7", 2, "brawl: --mission 7: " + none},
        {"serve", "serve --fresh --scene Rescue --mission 999999", 2, "brawl: --mission 999999: " + none},
        {"one playtest run", "playtest-run --scene City --mission 8 --seed 1 --profile expert", 2, "brawl: --mission 8: " + none},
        {"a playtest", "playtest --scene Scene --scene City --mission 1 --mission 7 --seeds 1", 2, "brawl: --mission 7: " + none},
        {"a scenario file", "run " + work.str() + "/menu9.json", 2, "brawl: " + work.str() + "/menu9.json: /mission: mission 9: " + none},
        {"a level without that mission", "run " + work.str() + "/city3.json", 0,
         "brawl: warning: " + work.str() + "/city3.json: /mission: mission 3: " + city},
        {"a scenario in range", "run " + work.str() + "/city2.json", 0, R"("ev":"end")"},
        {"a menu passes the index on", "run " + work.str() + "/menu5.json", 0, R"("ev":"end")"},
    };
    for (const auto& c : cases) {
        // The limit bounds a command that is wrongly let through. When it expires, timeout exits
        // with 124, which matches neither expected code, so the case fails instead of hanging.
        const auto r = testkit::run_command("timeout 60 " + std::string(BRAWL_BINARY) + " " + c.args + " --assets " + content_dir);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << ": " << r.out;
    }
}

TEST(LevelMissions, APlaytestOfTheDefaultMissionsPlaysThoseEachLevelSetsUp) {
    // No --mission is given, so the level decides: three City missions times one seed and one
    // profile make the three runs expected below.
    const auto r = testkit::run_command("timeout 300 " + std::string(BRAWL_BINARY) + " playtest --scene City --seeds 1 --profile expert --jobs 2 --assets " +
                                        content_dir);
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* row : {"City 0", "City 1", "City 2"}) EXPECT_NE(r.out.find(row), std::string::npos) << row << ": " << r.out;
    EXPECT_EQ(r.out.find("City 3"), std::string::npos) << r.out;
    // The leading newline ties the count to the start of a line, so a total such as 13 runs would
    // not match.
    EXPECT_NE(r.out.find("\n3 runs on 2 processes"), std::string::npos) << r.out;
}

}  // namespace
