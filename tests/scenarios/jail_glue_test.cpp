// The small components that wire the jail scene's content to its controllers: calls from
// shared templates to the scene's controllers, a street enemy's death counted once, trigger
// volumes that call doors and alarms, and the arrow that follows the current objective.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "hero/HealthManager.h"
#include "kits/LaserTurret.h"
#include "missions/MissionController.h"
#include "missions/ObjectiveHandler.h"
#include "opponents/TargetPod.h"
#include "testkit/testkit.h"

namespace {

// A scene of the given objects (the inside of a JSON array) with a floor and a turret that
// counts the calls it receives (its shots, with no recharge between them).
testkit::Game scene(const std::string& objects) {
    // The objects follow a comma in the array, so the text must hold at least one object or the
    // JSON does not parse. The floor is 1 thick and centred at -0.5, which puts its top at height
    // 0.
    return testkit::Game({{"scenes/Main.json", R"({"objects": [
        {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [40, 1, 40]}]},
        {"name": "Turret", "components": [{"type": "LaserTurret", "recharge_time": 0}]}, )" + objects + "]}"}},
                         R"({"mission": 0})");
}

// The object at path must exist and carry a LaserTurret, as neither lookup is checked.
int shots(testkit::Game& g, const std::string& path) { return g.find(path)->get_component<LaserTurret>()->shots_fired(); }

// Looks through the log for a line that begins with "warning:" and contains the fragment, so the
// same words in an ordinary log line do not count.
bool warned(testkit::Game& g, const std::string& fragment) {
    for (auto& l : g.rt().log_lines())
        if (l.rfind("warning:", 0) == 0 && l.find(fragment) != std::string::npos) return true;
    return false;
}

// Two turrets are in the scene, one on the tagged controller and one that must stay silent, so the
// counts show which object the call reached.
TEST(ControllerCall, AButtonRunsTheNamedOperationOnTheGameController) {
    auto g = scene(R"({"name": "GameController", "tag": "GameController", "components": [{"type": "LaserTurret", "recharge_time": 0}]},
                      {"name": "Fire", "components": [{"type": "ControllerCall"},
                        {"type": "Button", "on_click": [{"call": "ControllerCall.Call", "arg": "LaserTurret.fire_once"}]}]},
                      {"name": "Misspelt", "components": [{"type": "ControllerCall"},
                        {"type": "Button", "on_click": [{"call": "ControllerCall.Call", "arg": "LaserTurret.fire_twice"}]}]})");
    g.frames(1);
    ASSERT_TRUE(g.find("Fire")->get_component<engine::Button>()->tap());
    // The second tap must fire again: a ControllerCall is not used up by its first call.
    ASSERT_TRUE(g.find("Fire")->get_component<engine::Button>()->tap());
    EXPECT_EQ(shots(g, "GameController"), 2);
    EXPECT_EQ(shots(g, "Turret"), 0);
    // The tap itself succeeds even though the operation does not exist; the failure shows only as
    // a warning, and the controller's count stays at 2.
    ASSERT_TRUE(g.find("Misspelt")->get_component<engine::Button>()->tap());
    EXPECT_TRUE(warned(g, "ControllerCall on Misspelt: cannot call LaserTurret.fire_twice"));
    EXPECT_EQ(shots(g, "GameController"), 2);
}

// The scene still has a turret that could carry out the operation, but it is not tagged
// GameController and must not be used in its place.
TEST(ControllerCall, WithoutAGameControllerItReportsAndDoesNothing) {
    auto g = scene(R"({"name": "Fire", "components": [{"type": "ControllerCall"},
                        {"type": "Button", "on_click": [{"call": "ControllerCall.Call", "arg": "LaserTurret.fire_once"}]}]})");
    g.frames(1);
    ASSERT_TRUE(g.find("Fire")->get_component<engine::Button>()->tap());
    EXPECT_TRUE(warned(g, "no object tagged GameController"));
    EXPECT_EQ(shots(g, "Turret"), 0);
}

// A street enemy without legs or eyes: its health and the flag its death sets.
const char* enemy = R"({"name": "Guard", "tag": "Enemy", "components": [
    {"type": "FightingPed"}, {"type": "HealthManager", "HP": 2, "HealthBar": "Guard/Bar/Fill"}, {"type": "EnemyDeathReport"}],
    "children": [{"name": "Bar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]})";

// Traced with HP 2: the first hit leaves 1 and the count at 0, the second kills and makes it 1,
// the third hits a body already dead and must leave it at 1.
TEST(EnemyDeathReport, CountsTheDeathOnceHoweverOftenTheBodyIsHitAgain) {
    auto g = scene(std::string(R"({"name": "GameController", "tag": "GameController", "components": [{"type": "MissionController"}]}, )") + enemy);
    g.frames(2);
    auto* health = g.find("Guard")->get_component<HealthManager>();
    auto* missions = g.find("GameController")->get_component<MissionController>();
    health->OnHit(1);  // one hit point left
    // Two frames after each hit give the report a chance to see the death before the count is
    // read.
    g.frames(2);
    EXPECT_EQ(missions->enemycount, 0);
    health->OnHit();  // dies
    g.frames(2);
    EXPECT_EQ(missions->enemycount, 1);
    health->OnHit();  // hit again before it is gone: dies once more, counted once
    g.frames(2);
    EXPECT_EQ(missions->enemycount, 1);
}

// The report depends on a FightingPed on the same object; lacking one, it names the object in a
// warning.
TEST(EnemyDeathReport, OnAnObjectWithoutAStreetEnemyItSaysSo) {
    auto g = scene(R"({"name": "Crate", "components": [{"type": "EnemyDeathReport"}]})");
    g.frames(2);
    EXPECT_TRUE(warned(g, "EnemyDeathReport on Crate: no FightingPed"));
}

// A trigger zone at the origin, and a hero body 10 units away that a test moves in and out.
std::string zone(const std::string& touch_calls) {
    // The box is 2 wide around (0, 1, 0), so it covers -1 to 1 on x and z and 0 to 2 in height.
    // Without gravity the bodies stay at height 1, level with its middle. Hero and Crowd have the
    // same kind of body and differ in tag. The text passed in holds one or more whole components
    // and may not be empty, since it follows a comma.
    return R"({"name": "Zone", "components": [{"type": "Collider", "size": [2, 2, 2], "center": [0, 1, 0], "is_trigger": true}, )" +
           touch_calls + R"(]},
        {"name": "Hero", "tag": "Player", "position": [10, 1, 0], "components": [
           {"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "shape": "sphere", "radius": 0.4}]},
        {"name": "Crowd", "tag": "Untagged", "position": [-10, 1, 0], "components": [
           {"type": "Rigidbody", "use_gravity": false}, {"type": "Collider", "shape": "sphere", "radius": 0.4}]})";
}

void move(testkit::Game& g, const std::string& path, glm::vec3 to) {
    // The body is set down at the new place without crossing the space between; the three frames
    // after it let physics report the entry or the exit.
    g.find(path)->transform().set_position(to);
    g.frames(3);
}

TEST(TouchCall, TheHeroEnteringRunsTheCallOnceAndOthersPassUnnoticed) {
    auto g = scene(zone(R"({"type": "TouchCall", "target": "Turret", "call": "LaserTurret.fire_once"})"));
    g.frames(2);
    // The crowd body stays in the zone for the rest of the test, so the hero's entry is also
    // noticed with someone else already inside.
    move(g, "Crowd", {0, 1, 0});
    EXPECT_EQ(shots(g, "Turret"), 0);
    move(g, "Hero", {0, 1, 0});
    EXPECT_EQ(shots(g, "Turret"), 1);
    // He has to leave first, as only a fresh entry could fire the call again; the count staying at
    // 1 shows that a TouchCall runs once by default.
    move(g, "Hero", {10, 1, 0});
    move(g, "Hero", {0, 1, 0});
    EXPECT_EQ(shots(g, "Turret"), 1);
}

// Both calls sit on the same zone and are set off by the same entry, but each keeps its own delay
// and its own once setting.
TEST(TouchCall, ADelayedCallComesThatManyGameSecondsLaterAndARepeatingOneAtEveryEntry) {
    auto g = scene(zone(R"({"type": "TouchCall", "target": "Turret", "call": "LaserTurret.fire_once", "delay": 1.0},
                           {"type": "TouchCall", "target": "GameController", "call": "LaserTurret.fire_once", "once": false})") +
                   R"(, {"name": "GameController", "components": [{"type": "LaserTurret", "recharge_time": 0}]})");
    g.frames(2);
    move(g, "Hero", {0, 1, 0});
    // The frames inside move count towards the delay too. At a little over 0.8 s nothing has
    // fired; 0.3 s more takes it past 1.0.
    g.seconds(0.8);
    EXPECT_EQ(shots(g, "Turret"), 0);
    g.seconds(0.3);
    EXPECT_EQ(shots(g, "Turret"), 1);
    move(g, "Hero", {10, 1, 0});
    move(g, "Hero", {0, 1, 0});
    // Two entries, two shots: the controller's call has no delay, so each shot comes within the
    // frames that move runs.
    EXPECT_EQ(shots(g, "GameController"), 2);
}

// Two faults on one zone: no target, and an operation without its type in front. Each gets a
// warning with its own reason, so the first failure does not keep the second call from being
// tried.
TEST(TouchCall, AMissingTargetOrOperationIsReported) {
    auto g = scene(zone(R"({"type": "TouchCall", "target": null, "call": "LaserTurret.fire_once"},
                           {"type": "TouchCall", "target": "Turret", "call": "fire_once"})"));
    g.frames(2);
    move(g, "Hero", {0, 1, 0});
    EXPECT_TRUE(warned(g, "TouchCall on Zone: cannot call LaserTurret.fire_once: no target object"));
    EXPECT_TRUE(warned(g, "TouchCall on Zone: cannot call fire_once: expected \"Type.Operation\""));
    EXPECT_EQ(shots(g, "Turret"), 0);
}

// Two objectives: a gate whose first object is hidden, then a key.
const char* tracked = R"(
    {"name": "GameController", "tag": "GameController", "components": [
       {"type": "ObjectiveHandler", "AllObjectives": ["GameController/Mission0:Level"], "toFade": "Fade"},
       {"type": "ObjectiveArrow", "arrow": "Arrow"}],
     "children": [{"name": "Mission0", "components": [{"type": "Level", "All": ["GameController/Mission0/Gate:Objective",
                                                                                 "GameController/Mission0/Key:Objective"]}],
       "children": [
         {"name": "Gate", "components": [{"type": "Objective", "AsociatedObjects": ["GameController/Mission0/Gate/Hidden:AssociatedObject",
                                                                                    "GameController/Mission0/Gate/Door:AssociatedObject"]}],
          "children": [{"name": "Hidden", "components": [{"type": "AssociatedObject", "AObject": "Props/Hidden"}]},
                       {"name": "Door", "components": [{"type": "AssociatedObject", "AObject": "Props/Door"}]}]},
         {"name": "Key", "components": [{"type": "Objective", "AsociatedObjects": ["GameController/Mission0/Key/Key:AssociatedObject"]}],
          "children": [{"name": "Key", "components": [{"type": "AssociatedObject", "AObject": "Props/Key"}]}]}]}]},
    {"name": "Fade", "active": false, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]},
    {"name": "Arrow", "components": [{"type": "TargetPod"}]},
    {"name": "Props", "children": [{"name": "Hidden", "active": false, "position": [-5, 0, 0]},
                                   {"name": "Door", "active": false, "position": [5, 0, 0]},
                                   {"name": "Key", "active": false, "position": [0, 0, 5]}]})";

TEST(ObjectiveArrow, PointsAtTheFirstShownObjectOfTheCurrentObjective) {
    auto g = scene(tracked);
    g.frames(2);
    auto* arrow = g.find("Arrow")->get_component<TargetPod>();
    EXPECT_FALSE(arrow->arrowTarget);  // nothing to point at before the objectives start
    ObjectiveHandler::instance->InitObjeiveMech();
    // Hidden comes first in the gate's list, so with it switched off the arrow has to pass over it
    // and take Door, the next one that is shown.
    g.find("Props/Hidden")->set_active(false);  // shown by the objective, then hidden again
    g.frames(1);
    EXPECT_EQ(arrow->arrowTarget.get(), g.find("Props/Door"));
    // Completes the gate, which makes the key the current objective once the fade has run.
    ObjectiveHandler::instance->Progressed();
    g.seconds(0.5);  // fading out: the key is not shown yet, the arrow keeps the door
    EXPECT_EQ(arrow->arrowTarget.get(), g.find("Props/Door"));
    // 1.5 s after the progress in all; by now the key has been shown and the arrow has moved on to
    // it.
    g.seconds(1.0);
    EXPECT_EQ(arrow->arrowTarget.get(), g.find("Props/Key"));
}

}  // namespace
