// The objective tracker: kill counts, the fade that hides the switch to the next objective,
// hints, and success after the last objective.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui.h"
#include "level.h"
#include "missions/ObjectiveHandler.h"

using level::json;

namespace {

// Becomes one AssociatedObject component. With disable_on_next true, the world object goes off
// when the tracker moves on to the next objective; with false it stays on, as Guard1 does in the
// first test.
struct Associated {
    bool disable_on_next;
    std::string object;  // name of a "World" child
};
// One objective of a level. The hint has a default so that setups which don't care about hints can
// leave it out.
struct ObjectiveSetup {
    std::string type;  // "Secure", "Kill", "Rescue"
    std::vector<Associated> objects;
    std::string hint = {};  // shown as it begins
};
using LevelSetup = std::vector<ObjectiveSetup>;

// One "Objectives/L<i>" record per mission index, each objective and associated object on its
// own child; the world objects named in them start inactive. `texts` go on every level record
// ("Statement", "LastHint").
json tracker_scene(const std::vector<LevelSetup>& levels, const json& texts) {
    // Three lists grow together: the level objects, their paths for the tracker's AllObjectives
    // field, and the world objects that the objectives switch on.
    json records = json::array(), all_levels = json::array(), world = json::array();
    std::set<std::string> world_names;
    for (size_t l = 0; l < levels.size(); ++l) {
        const std::string lpath = "Objectives/L" + std::to_string(l);
        json record = {{"type", "Level"}, {"All", json::array()}, {"Hints", json::array()}};
        // Merges the texts into the record as extra fields, so each level of the scene carries the
        // same ones.
        record.update(texts);
        json level_obj = level::object("L" + std::to_string(l), json::array({record}));
        level_obj["children"] = json::array();
        for (size_t o = 0; o < levels[l].size(); ++o) {
            const std::string opath = lpath + "/O" + std::to_string(o);
            // The Level record is the object's sole component, hence index 0. All and Hints are
            // filled in step, an empty hint included, so that entry o of one belongs to entry o of
            // the other.
            level_obj["components"][0]["All"].push_back(opath);
            level_obj["components"][0]["Hints"].push_back(levels[l][o].hint);
            // An objective's kind is its field "type", which only a template override can set:
            // inline, "type" names the component.
            json objective = {{"template", "mission_objective"},
                              {"name", "O" + std::to_string(o)},
                              {"overrides", {{"Objective.type", levels[l][o].type}, {"Objective.AsociatedObjects", json::array()}}}};
            objective["children"] = json::array();
            for (size_t a = 0; a < levels[l][o].objects.size(); ++a) {
                const auto& entry = levels[l][o].objects[a];
                // The path stored in the override and the name of the child added next must agree,
                // since the objective finds its associated objects by path.
                objective["overrides"]["Objective.AsociatedObjects"].push_back(opath + "/A" + std::to_string(a));
                objective["children"].push_back(level::object(
                    "A" + std::to_string(a),
                    json::array({{{"type", "AssociatedObject"}, {"DisableOnNext", entry.disable_on_next}, {"AObject", "World/" + entry.object}}})));
                // insert() reports true the first time a name is seen, so an object named by
                // several objectives still becomes a single child of World.
                if (world_names.insert(entry.object).second)
                    world.push_back(level::object(entry.object, json::array(), {{"active", false}}));
            }
            // push_back stores a copy, so the objective must have its overrides and children
            // complete by now. The same holds for level_obj when it goes into records.
            level_obj["children"].push_back(objective);
        }
        records.push_back(level_obj);
        all_levels.push_back(lpath);
    }
    json tracker = {{"type", "ObjectiveHandler"}, {"AllObjectives", all_levels}, {"toFade", "Canvas/Fade"},
                    {"enemytext", "Canvas/EnemyCount"}, {"lastcheckpointtext", "Canvas/HintPanel/Hint"},
                    {"missionstatement", "Canvas/Statement"}};
    json scene = level::scene(json::array({tracker}),
                              json::array({level::object("Objectives", json::array(), {{"children", records}}),
                                           level::object("World", json::array(), {{"children", world}})}));
    // The tracker's fields name these widgets by path, and the canvas they hang from comes from
    // level::scene(). The reference is needed to change the scene itself.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") {
            // Starts inactive, so an "active" event with value true on this path marks the start
            // of a fade; the tests time and count fades that way.
            o["children"].push_back(level::object("Fade", json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0}}}}), {{"active", false}}));
            o["children"].push_back(level::object("EnemyCount", json::array({{{"type", "Text"}}})));
            // The starting text lets a test tell a statement left alone from one that was
            // replaced.
            o["children"].push_back(level::object("Statement", json::array({{{"type", "Text"}, {"text", "Find the way out"}}})));
            // The text sits inside an inactive panel, so a hint can be set before it is visible;
            // hint() and hint_shown() check the two separately.
            o["children"].push_back(level::object("HintPanel", json::array(), {{"active", false}, {"children", json::array({level::object("Hint", json::array({{{"type", "Text"}}}))})}}));
        }
    return scene;
}

// Starts the level with its calls already scheduled. They take effect as the test advances the
// clock, so each test reads the state just before or just after a scheduled time.
std::unique_ptr<testkit::Game> play(int mission, const std::vector<LevelSetup>& levels, json steps, const json& texts = json::object()) {
    level::Options o;
    o.mission = mission;
    o.steps = std::move(steps);
    o.prefs = {{"Rated", 1}};
    return level::start(tracker_scene(levels, texts), o);
}

// A step that calls a method of the tracker on GameController at the given game time.
json call_at(double at, const std::string& op) { return {{"at", at}, {"call", "GameController/ObjectiveHandler." + op}}; }
json hint_at(double at, const std::string& text) {
    return {{"at", at}, {"call", "GameController/ObjectiveHandler.settextontext"}, {"args", {text}}};
}

ObjectiveHandler& tracker(testkit::Game& g) { return *g.find("GameController")->get_component<ObjectiveHandler>(); }
std::string hint(testkit::Game& g) { return g.find("Canvas/HintPanel/Hint")->get_component<engine::Text>()->text(); }
bool hint_shown(testkit::Game& g) { return g.find("Canvas/HintPanel")->active_self(); }
bool world_on(testkit::Game& g, const std::string& name) { return g.find("World/" + name)->active_self(); }
// Reads the trace, not the current text, so it gives every value the counter was set to, in order.
// An empty list means the counter was not written at all.
std::vector<std::string> counts(testkit::Game& g) {
    std::vector<std::string> out;
    for (auto& e : level::events(g, "text", {{"path", "Canvas/EnemyCount"}})) out.push_back(e["value"]);
    return out;
}
// Counts how often the success panel was switched on, so a level won twice would show up as 2.
size_t successes(const testkit::Game& g) { return level::events(g, "active", {{"path", "Canvas/successPanel"}, {"value", true}}).size(); }

// Three objectives, so Progress runs from 0 to 2 and the Rescue one is the last. The Kill
// objective has three objects, which gives the count of 3 that the first test expects.
const LevelSetup three_guards_then_two_doors = {
    {"Kill", {{true, "Guard0"}, {false, "Guard1"}, {true, "Guard2"}}},
    {"Secure", {{true, "Door"}}},
    {"Rescue", {{false, "Prisoner"}}},
};

TEST(ObjectiveTracker, KillsCountDownAndTheNextObjectiveComesInWhileTheScreenIsBlack) {
    auto g = play(0, {three_guards_then_two_doors},
                  json::array({call_at(0.5, "InitObjeiveMech"), call_at(1.0, "EnemyKilled"), call_at(1.2, "EnemyKilled"),
                               call_at(1.4, "EnemyKilled")}));
    g->seconds(0.55);
    EXPECT_TRUE(tracker(*g).Started);
    EXPECT_EQ(counts(*g), (std::vector<std::string>{"3"}));
    for (auto* name : {"Guard0", "Guard1", "Guard2"}) EXPECT_TRUE(world_on(*g, name)) << name;
    EXPECT_FALSE(world_on(*g, "Door"));
    g->seconds(0.9);  // 1.45
    EXPECT_EQ(counts(*g), (std::vector<std::string>{"3", "2", "1", "0"}));
    // Progress moves on with the third kill at 1.4, about a second before the world objects are
    // switched.
    EXPECT_EQ(tracker(*g).Progress, 1);
    EXPECT_TRUE(g->find("Canvas/Fade")->active_self());
    EXPECT_TRUE(tracker(*g).fadeIn);
    EXPECT_FALSE(world_on(*g, "Door"));  // not yet black
    // The fade began at 1.4 and needs a second to reach black, so at 2.35 the switch is still to
    // come and at 2.55 it is done.
    g->seconds(0.9);  // 2.35
    EXPECT_FALSE(world_on(*g, "Door"));
    g->seconds(0.2);  // 2.55: black, the switch is done
    EXPECT_TRUE(tracker(*g).fadeOut);
    EXPECT_TRUE(world_on(*g, "Door"));
    EXPECT_FALSE(world_on(*g, "Guard0"));
    EXPECT_TRUE(world_on(*g, "Guard1"));  // kept: not disabled on the next objective
    EXPECT_FALSE(world_on(*g, "Guard2"));
    // Measured between trace events, so it doesn't depend on where the test stops the clock. The
    // 0.05 tolerance is three frames at the default 60 a second.
    EXPECT_NEAR(level::first_at(*g, "active", {{"path", "World/Door"}, {"value", true}}) -
                    level::first_at(*g, "active", {{"path", "Canvas/Fade"}, {"value", true}}),
                1.0, 0.05);
    g->seconds(1.1);  // the fade back is over
    EXPECT_FALSE(g->find("Canvas/Fade")->active_self());
    EXPECT_FALSE(tracker(*g).fading);
    // The last step of the fade may carry alpha a little below zero, so this doesn't ask for
    // exactly 0.
    EXPECT_LE(g->find("Canvas/Fade")->get_component<engine::Image>()->color.a, 0.0f);
}

TEST(ObjectiveTracker, TheLastObjectiveBringsItsHintAndCompletingItWinsTheLevel) {
    // The advances are at least 3 seconds apart, which leaves room for the fade to black and back,
    // about a second each way.
    auto g = play(0, {three_guards_then_two_doors},
                  json::array({call_at(0.5, "InitObjeiveMech"), call_at(1.0, "Progressed"), call_at(4.0, "Progressed"),
                               call_at(12.0, "Progressed")}),
                  {{"LastHint", "Go get the Key to Unlock Next Door"}});
    g->seconds(1.1);
    EXPECT_EQ(hint(*g), "");  // objective 1 of 3: no hint
    g->seconds(3.0);          // 4.1: the last objective
    EXPECT_EQ(tracker(*g).Progress, 2);
    // The text is already in place while its panel is still hidden.
    EXPECT_EQ(hint(*g), "Go get the Key to Unlock Next Door");
    EXPECT_FALSE(hint_shown(*g));
    g->seconds(2.0);  // 6.1
    EXPECT_TRUE(hint_shown(*g));
    g->seconds(4.0);  // 10.1
    EXPECT_FALSE(hint_shown(*g));
    EXPECT_TRUE(world_on(*g, "Prisoner"));
    g->seconds(2.1);  // 12.2: done, success follows a second later
    EXPECT_EQ(successes(*g), 0u);
    // Three objectives have two changes between them, hence two fades; the advance at 12.0 has
    // nothing to fade to.
    EXPECT_EQ(level::events(*g, "active", {{"path", "Canvas/Fade"}, {"value", true}}).size(), 2u);  // no fade after the last
    g->seconds(1.0);
    EXPECT_EQ(successes(*g), 1u);
}

// A row of the table below. Entry i of after_each_advance is the hint text expected after advance
// i + 1, and its length sets how many advances are made.
struct Hints {
    std::vector<std::string> of_each;  // one objective each
    std::string last;
    std::vector<std::string> after_each_advance;
};

TEST(ObjectiveTracker, AnObjectivesHintComesAsItBeginsAndTheLevelsLastHintReplacesItForTheLastOne) {
    const std::string key = "Get Key from Ground to Unlock the Door", door = "Go and Unlock the Door";
    const std::string last = "Go get the Key to Unlock Next Door";
    // Each row has one advance fewer than objectives, so it stops at the last objective without
    // winning. In the first row, the advances reach key, then door, then the fourth objective,
    // whose empty hint gives way to the level's last hint.
    const std::vector<Hints> table = {
        {{"", key, door, ""}, last, {key, door, last}},
        {{"", key, ""}, last, {key, last}},
        {{"", key}, last, {last}},  // the last-objective hint replaces the objective's
        {{"", "", ""}, last, {"", last}},
        {{"", key, door}, "", {key, door}},  // no last-objective hint: the objective's own stays
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.of_each.size()) + " objectives, last hint '" + c.last + "'");
        LevelSetup objectives;
        for (const auto& h : c.of_each) objectives.push_back({"Secure", {}, h});
        json steps = json::array({call_at(0.5, "InitObjeiveMech")});
        for (size_t i = 0; i < c.after_each_advance.size(); ++i) steps.push_back(call_at(1.0 + 3.0 * i, "Progressed"));
        // The objectives under test are at index 1 behind a dummy level, so the mission number has
        // to pick the right record.
        auto g = play(1, {LevelSetup{{"Secure", {}}}, objectives}, steps, {{"LastHint", c.last}});
        g->seconds(0.6);
        for (size_t i = 0; i < c.after_each_advance.size(); ++i) {
            // The first check falls at 0.6 + 0.5 = 1.1, just after the advance at 1.0. Each round
            // then takes 0.5 + 2.5 = 3 seconds, the spacing of the advances, so the next checks
            // fall at 4.1 and 7.1.
            g->seconds(0.5);
            EXPECT_EQ(hint(*g), c.after_each_advance[i]) << "advance " << i + 1;
            g->seconds(2.5);
        }
    }
}

TEST(ObjectiveTracker, TheLevelsStatementIsShownAsItsObjectivesStartAndALevelWithoutOneLeavesTheText) {
    // An empty statement counts as none: the text the scene started with has to stay.
    for (const std::string statement : {"Clear the alley", ""}) {
        auto g = play(0, {three_guards_then_two_doors}, json::array({call_at(1.0, "InitObjeiveMech")}), {{"Statement", statement}});
        g->seconds(0.9);
        EXPECT_EQ(g->find("Canvas/Statement")->get_component<engine::Text>()->text(), "Find the way out");
        g->seconds(0.2);
        EXPECT_EQ(g->find("Canvas/Statement")->get_component<engine::Text>()->text(), statement.empty() ? "Find the way out" : statement);
    }
}

TEST(ObjectiveTracker, AHintIsShownFromATenthOfASecondToFiveSecondsAndALaterOneDoesNotCancelIt) {
    // InitObjeiveMech is not called here, so hints are shown to work before the objectives have
    // started.
    auto g = play(0, {three_guards_then_two_doors}, json::array({hint_at(1.0, "Mind the lasers"), hint_at(3.0, "Mind the lasers")}));
    // The hint set at 1.0 has its text at once, but its panel comes on at 1.1, between this check
    // and the next.
    g->seconds(1.05);
    EXPECT_EQ(hint(*g), "Mind the lasers");
    EXPECT_FALSE(hint_shown(*g));
    g->seconds(0.1);
    EXPECT_TRUE(hint_shown(*g));
    g->seconds(4.8);  // 5.95: the first hint's hide step
    EXPECT_TRUE(hint_shown(*g));
    // Now at 6.05, just past 1.0 + 5. The second hint, set at 3.0, hasn't extended the time on
    // screen.
    g->seconds(0.1);
    EXPECT_FALSE(hint_shown(*g));
    // The clock reaches 8.15, past the second hint's own hide step at 3.0 + 5. One event each way
    // shows that its show and hide steps changed nothing.
    g->seconds(2.1);  // the second's hide step finds it hidden
    EXPECT_EQ(level::events(*g, "active", {{"path", "Canvas/HintPanel"}, {"value", true}}).size(), 1u);
    EXPECT_EQ(level::events(*g, "active", {{"path", "Canvas/HintPanel"}, {"value", false}}).size(), 1u);
}

TEST(ObjectiveTracker, AnEnemyDeathDuringASecureObjectiveChangesNothing) {
    // The Kill objective comes second, so deaths reported during the first must not count towards
    // it or start it early.
    const LevelSetup secure_first = {{"Secure", {{true, "Door"}}}, {"Kill", {{true, "Guard0"}}}};
    auto g = play(0, {secure_first}, json::array({call_at(0.5, "InitObjeiveMech"), call_at(1.0, "EnemyKilled"), call_at(1.5, "EnemyKilled")}));
    g->seconds(2.0);
    EXPECT_EQ(tracker(*g).Progress, 0);
    EXPECT_EQ(tracker(*g).Enemies, 0);
    EXPECT_TRUE(counts(*g).empty());
    EXPECT_FALSE(g->find("Canvas/Fade")->active_self());
    EXPECT_FALSE(world_on(*g, "Guard0"));
}

TEST(ObjectiveTracker, TheSecondKillObjectiveCountsOnFromItsOwnSizeWithoutRefreshingTheDisplay) {
    // The closing Secure objective keeps the second Kill objective from being the last one.
    const LevelSetup two_waves = {{"Kill", {{true, "Guard0"}}}, {"Kill", {{true, "Guard1"}, {true, "Guard2"}}}, {"Secure", {}}};
    auto g = play(0, {two_waves}, json::array({call_at(0.5, "InitObjeiveMech"), call_at(1.0, "EnemyKilled"), call_at(4.0, "EnemyKilled")}));
    g->seconds(3.5);
    // The tracker already holds the new count of 2 while the display still reads "0" from the
    // first wave. The kill at 4.0 takes the count to 1, and that is the next value shown.
    EXPECT_EQ(tracker(*g).Enemies, 2);
    EXPECT_EQ(counts(*g), (std::vector<std::string>{"1", "0"}));
    g->seconds(0.6);
    EXPECT_EQ(counts(*g), (std::vector<std::string>{"1", "0", "1"}));
}

TEST(ObjectiveTracker, ASingleObjectiveLevelIsWonAtItsFirstAdvanceWithoutTheLastObjectiveHint) {
    // The kill at 1.5 falls after the advance that wins the level at 1.0 and before the success
    // panel, which comes about a second after that advance.
    auto g = play(0, {LevelSetup{{"Kill", {{true, "Guard0"}}}}},
                  json::array({call_at(0.5, "InitObjeiveMech"), call_at(1.0, "EnemyKilled"), call_at(1.5, "EnemyKilled")}));
    g->seconds(2.2);
    EXPECT_EQ(successes(*g), 1u);
    EXPECT_EQ(hint(*g), "");
    EXPECT_FALSE(g->find("Canvas/Fade")->active_self());
    EXPECT_EQ(counts(*g), (std::vector<std::string>{"1", "0"}));  // a kill after the last objective changes nothing
}

}  // namespace
