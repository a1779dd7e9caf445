// The missions a level plays, read from its scene: what its mission controllers set up, and the
// command lines and scenario files that ask for one it does not.
#include <gtest/gtest.h>

#include "runtime/content/missions.h"
#include "testkit/testkit.h"

namespace {

// Absolute path of the shipped content, built from a compile-time macro so the tests work from
// whatever folder they are started in. The expected messages below embed this same string, so the
// commands must be given it unchanged.
const std::string content_dir = std::string(BRAWL_SOURCE_DIR) + "/content";

TEST(LevelMissions, EachLevelPlaysTheMissionsItsControllerSetsUp) {
    struct Case {
        const char* scene;
        std::vector<int> played;  // of -1..7; empty: the scene places no mission controller
    };
    // Rescue is the case with a gap: it plays 0-3 and 6 but not 4 or 5, so a check against a
    // highest index alone would fail here.
    const std::vector<Case> cases = {
        {"Scene", {0, 1, 2, 3, 4, 5, 6}},
        {"City", {0, 1, 2, 3, 4, 5, 6}},
        {"Rescue", {0, 1, 2, 3, 6}},
        {"Training", {}},
        {"MissionSelect", {}},
    };
    const auto content = engine::Content::load(content_dir);
    for (const auto& c : cases) {
        const auto missions = engine::level_missions(*content, content->index_of(c.scene));
        // No value means the scene places no mission controller at all. That differs from a value
        // with an empty index list, which the next test gets from a controller that sets up
        // nothing. The assertion also guards the dereference below.
        ASSERT_EQ(missions.has_value(), !c.played.empty()) << c.scene;
        if (!missions) continue;
        // The loop goes one past each end of 0-6, so plays() must also answer false for -1 and 7
        // instead of only for gaps such as 4 in Rescue.
        for (int m = -1; m <= 7; ++m)
            EXPECT_EQ(missions->plays(m), std::find(c.played.begin(), c.played.end(), m) != c.played.end()) << c.scene << " " << m;
    }
}

// A scene "Arena" with a jail controller on "Jail" (its enemy groups as given) and the City's
// fight placed through a template on "Yard/Fight/Gang" (or not).
TEST(LevelMissions, ALevelPlaysEveryMissionOneOfItsControllersSetsUpWhereverItIsPlaced) {
    struct Case {
        const char* what;
        // A null pointer leaves the field out of the JSON altogether, while "[]" writes an empty
        // list; both have a row, and both must give no mission.
        const char* groups;  // the jail controller's Enemyplayer, or none
        bool fight;
        std::vector<int> indices;
        std::string explained;  // after "Arena plays ", up to " (FILE)"
    };
    // Controllers are named in scene order, each with its full object path. The template's root
    // takes the name Fight where it is placed, which gives Yard/Fight/Gang.
    const std::string both = "the ones its MissionController on Jail and Zidadid_Controler on Yard/Fight/Gang set up";
    // The result is the union of what each controller sets up. The fight alone gives 0-2, as the
    // last row shows, so two jail groups (0 and 1) plus the fight give 0-2, and seven groups plus
    // the fight give 0-6. A group counts by its position in the list: entries 1 and 4 of a list
    // with nulls elsewhere give missions 1 and 4. Nine groups are still cut off at mission 6.
    const std::vector<Case> cases = {
        {"the groups reach past the fight", R"(["Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail"])", true, {0, 1, 2, 3, 4, 5, 6},
         "missions 0-6: " + both},
        {"the fight reaches past two groups", R"(["Jail", "Jail"])", true, {0, 1, 2}, "missions 0-2: " + both},
        {"a null entry sets nothing up", R"([null, "Jail", null, null, "Jail"])", false, {1, 4},
         "missions 1 and 4: the ones its MissionController on Jail sets up"},
        {"more groups than missions", R"(["Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail", "Jail"])", false,
         {0, 1, 2, 3, 4, 5, 6}, "missions 0-6: the ones its MissionController on Jail sets up"},
        {"no enemy group", "[]", false, {}, "no mission: its MissionController on Jail sets up none"},
        {"the list not given", nullptr, false, {}, "no mission: its MissionController on Jail sets up none"},
        {"no enemy group beside the fight", "[]", true, {0, 1, 2}, "missions 0-2: " + both},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no scene or template of an earlier case can be picked up;
        // its path also appears in the expected explanation.
        testkit::TempDir d;
        d.write("build.json", R"({"scenes": ["Arena"]})");
        d.write("templates/fight.json", R"({"children": [{"name": "Gang", "components": [{"type": "Zidadid_Controler"}]}]})");
        // The null check has to come first, because appending a null char pointer to a std::string
        // is undefined.
        const std::string jail = c.groups ? std::string(R"({"type": "MissionController", "Enemyplayer": )") + c.groups + "}"
                                          : std::string(R"({"type": "MissionController"})");
        // The Yard object is added to the list only when the case wants the fight. The template
        // file is written either way, and unplaced it must add no mission.
        d.write("scenes/Arena.json", R"({"objects": [{"name": "Jail", "components": [)" + jail + "]}" +
                                         (c.fight ? R"(, {"name": "Yard", "children": [{"template": "fight", "name": "Fight"}]})" : "") + "]}");
        const auto content = engine::Content::load(d.str());
        const auto missions = engine::level_missions(*content, 0);
        // A jail controller is present in every case, so there is a value even where it sets up
        // nothing; only the index list is empty then.
        ASSERT_TRUE(missions) << c.what;
        // Compared as a whole vector, so the indices must be ascending and free of duplicates even
        // where both controllers set up the same mission.
        EXPECT_EQ(missions->indices, c.indices) << c.what;
        EXPECT_EQ(missions->explain("Arena"), "Arena plays " + c.explained + " (" + d.str() + "/scenes/Arena.json)") << c.what;
    }
}

TEST(LevelMissions, RangesReadAsRunsOfIndices) {
    struct Case {
        std::vector<int> indices;
        const char* shown;
    };
    // Neighbouring indices join into a run, the last run is attached with "and" and earlier ones
    // with commas: 1, 3, 4, 6 becomes "1, 3-4 and 6". A single index stands alone and an empty
    // list reads "none".
    for (const auto& c : std::vector<Case>{{{0, 1, 2}, "0-2"}, {{0, 1, 2, 3, 6}, "0-3 and 6"}, {{1, 3, 4, 6}, "1, 3-4 and 6"},
                                           {{5}, "5"}, {{}, "none"}})
        EXPECT_EQ((engine::LevelMissions{c.indices, {}, ""}.ranges()), c.shown);
}

// An index outside the game's per-mission tables (0-12) is refused before anything runs, naming
// that range; one the game has but the level does not set up runs, as the game's own flow can
// reach it (the menus open City and Rescue at the mission chosen last, restarts after successes
// go past 6), with a warning naming the level's range and where it comes from.
TEST(LevelMissions, AnIndexPastTheGamesTablesIsRefusedOnEveryCommandAndOneThisLevelLacksIsWarned) {
    struct Case {
        std::string what, args;
        int code;
        std::string expect;
    };
    // The scenario files sit on the edges of the accepted range: 12 is the last index let through,
    // 13 and -1 the first refused on either side. Each stops after 0.1 seconds, so those that are
    // let through end quickly.
    testkit::TempDir work;
    work.write("city7.json", R"({"scene": "City", "mission": 7, "until": 0.1})");
    work.write("city6.json", R"({"scene": "City", "mission": 6, "until": 0.1})");
    work.write("jail12.json", R"({"scene": "Scene", "mission": 12, "until": 0.1})");
    work.write("menu13.json", R"({"scene": "MainMenu", "mission": 13, "until": 0.1})");
    work.write("menu-1.json", R"({"scene": "MainMenu", "mission": -1, "until": 0.1})");
    work.write("menu9.json", R"({"scene": "MainMenu", "mission": 9, "until": 0.1})");
    // City has two controllers on the same object, and the warning names both. The text ends with
    // the consequence for the player, that nothing can be won there.
    const std::string city = "City plays missions 0-6: the ones its Zidadid_Controler on GameController and ObjectiveHandler on "
                             "GameController set up (" + content_dir + "/scenes/City.json), so it has nothing to win there";
    const std::string range = "the game's missions are 0-12";
    // Code 2 marks a refusal and 0 a run that went through, with or without a warning. In the
    // playtest row mission 1 is fine, but the 13 beside it refuses the whole command. MainMenu
    // takes mission 9 although it plays none itself.
    const std::vector<Case> cases = {
        {"play", "play --scene City --mission 13", 2, "--mission: " + range + ", not 13"},
        {"play, negative", "play --scene City --mission -2", 2, "--mission: " + range + ", not -2"},
        {"serve", "serve --fresh --scene Rescue --mission 999999", 2, "--mission: " + range + ", not 999999"},
        {"one playtest run", "playtest-run --scene City --mission 13 --seed 1 --profile expert", 2, "--mission: " + range + ", not 13"},
        {"a playtest", "playtest --scene Scene --scene City --mission 1 --mission 13 --seeds 1", 2, "--mission: " + range + ", not 13"},
        {"a scenario file", "run " + work.str() + "/menu13.json", 2, "brawl: " + work.str() + "/menu13.json: /mission: mission 13: " + range},
        {"a negative scenario", "run " + work.str() + "/menu-1.json", 2, "brawl: " + work.str() + "/menu-1.json: /mission: mission -1: " + range},
        {"a level without that mission", "run " + work.str() + "/city7.json", 0,
         "brawl: warning: " + work.str() + "/city7.json: /mission: mission 7: " + city},
        {"the last of the tables", "run " + work.str() + "/jail12.json", 0, "/jail12.json: /mission: mission 12: Scene plays missions 0-6"},
        {"a scenario in range", "run " + work.str() + "/city6.json", 0, R"("ev":"end")"},
        {"a menu passes the index on", "run " + work.str() + "/menu9.json", 0, R"("ev":"end")"},
    };
    for (const auto& c : cases) {
        // The time limit matters for play and serve, which would otherwise keep running if a bad
        // index were let through; timeout then returns 124, which matches no expected code.
        const auto r = testkit::run_command("timeout 60 " + std::string(BRAWL_BINARY) + " " + c.args + " --assets " + content_dir);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << ": " << r.out;
    }
}

// No --mission is given, so the command has to pick the missions from each scene by itself.
TEST(LevelMissions, APlaytestOfTheDefaultMissionsPlaysThoseEachLevelSetsUp) {
    const auto r = testkit::run_command("timeout 300 " + std::string(BRAWL_BINARY) + " playtest --scene City --scene Rescue --seeds 1 --profile expert --jobs 2 --assets " +
                                        content_dir);
    ASSERT_EQ(r.code, 0) << r.out;
    // Rescue 1 and 2 are not looked for by name; the run count below covers them.
    for (const char* row : {"City 0", "City 1", "City 2", "City 3", "City 4", "City 5", "City 6", "Rescue 0", "Rescue 3", "Rescue 6"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << ": " << r.out;
    for (const char* row : {"Rescue 4", "Rescue 5"}) EXPECT_EQ(r.out.find(row), std::string::npos) << row << ": " << r.out;
    // City gives 7 missions and Rescue 5, which with one seed and one profile makes 12 runs. The
    // leading newline keeps a number such as 112 from matching.
    EXPECT_NE(r.out.find("\n12 runs on 2 processes"), std::string::npos) << r.out;
}

}  // namespace
