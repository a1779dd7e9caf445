// Pick-ups, doors, checkpoints, destinations, hint objects and the tutorial demonstration.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "kits/PathFollower.h"
#include "level.h"
#include "missions/ObjectiveHandler.h"
#include "missions/RescueController.h"

using level::json;

namespace {

// Makes a sphere of radius 0.5 that can set off triggers and stays where a step puts it, because
// gravity is off. The tag decides how pick-ups and checkpoints react to it. Tests that touch a
// solid collider pass false for kinematic, while those with trigger zones alone keep the default.
json body(const std::string& name, const std::string& tag, glm::vec3 at, bool kinematic = true) {
    return level::object(name,
                         json::array({{{"type", "Rigidbody"}, {"is_kinematic", kinematic}, {"use_gravity", false}},
                                      {{"type", "Collider"}, {"shape", "sphere"}, {"radius", 0.5}}}),
                         {{"tag", tag}, {"position", {at.x, at.y, at.z}}});
}

// Schedules a change of position for the object named by who. Contacts come from these moves, so a
// test brings a body into a collider and usually takes it out again.
json move_at(double at, const std::string& who, glm::vec3 to) { return {{"at", at}, {"move", who}, {"to", {to.x, to.y, to.z}}}; }

// For scenes that need nothing extra on the Canvas. The frame rate is a parameter because one test
// compares motion counted per frame with motion counted per second.
std::unique_ptr<testkit::Game> play(json objects, json controllers = json::array(), json steps = json::array(), int fps = 60) {
    level::Options o;
    o.steps = std::move(steps);
    o.fps = fps;
    return level::start(level::scene(std::move(controllers), std::move(objects)), o);
}

// ---- hammer pick-up and key spin ----

json hammer_pickup(const std::string& name, glm::vec3 at) {
    // The component, its trigger, the visible mesh and the child "Glow" are all separate, which
    // lets the tests check that taking the pick-up switches off each visible or touchable part
    // while the object itself stays active.
    return level::object(name,
                         json::array({{{"type", "Key_Partical"}},
                                      {{"type", "Collider"}, {"shape", "capsule"}, {"is_trigger", true}, {"radius", 0.5}, {"height", 2}},
                                      {{"type", "MeshRenderer"}}}),
                         {{"position", {at.x, at.y, at.z}}, {"children", json::array({level::object("Glow")})}});
}

TEST(HammerPickUp, TheHeroTakesItAndHoldsTheHammerForThirtySecondsAndAStrangerPassesThrough) {
    auto g = play(json::array({hammer_pickup("Pickup", {10, 0, 0}), body("Player", "Player", {0, 0, 0}),
                               body("Crate", "Untagged", {0, 0, 5})}),
                  json::array(), json::array({move_at(1.0, "Crate", {10, 0, 0}), move_at(1.5, "Crate", {0, 0, 5}),
                                              move_at(2.0, "Player", {10, 0, 0})}));
    g->seconds(1.2);
    EXPECT_FALSE(g->find("Stage/Hammer")->active_self());
    EXPECT_TRUE(g->find("Pickup/Glow")->active_self());
    g->seconds(1.0);  // 2.2
    EXPECT_TRUE(g->find("Stage/Hammer")->active_self());
    auto* pickup = g->find("Pickup");
    EXPECT_TRUE(pickup->active_self());
    EXPECT_FALSE(pickup->get_component<engine::Collider>()->enabled());
    EXPECT_FALSE(pickup->get_component<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(g->find("Pickup/Glow")->active_self());
    g->seconds(29.7);  // 31.9
    EXPECT_TRUE(g->find("Stage/Hammer")->active_self());
    g->seconds(0.3);
    EXPECT_FALSE(g->find("Stage/Hammer")->active_self());
    // Measures from the logged activation and not from the scheduled 2.0, because the contact is
    // noticed on a later frame.
    const double taken = level::first_at(*g, "active", {{"path", "Stage/Hammer"}, {"value", true}});
    EXPECT_NEAR(level::first_at(*g, "active", {{"path", "Stage/Hammer"}, {"value", false}}) - taken, 30.0, 0.05);
}

// The first pick-up's task puts the hammer away at 31.0. The second, taken at 11.0, is used up but
// does not extend that time, and its own task at 41.0 finds the hammer already gone.
TEST(HammerPickUp, ASecondPickUpTenSecondsLaterChangesNothing) {
    auto g = play(json::array({hammer_pickup("First", {10, 0, 0}), hammer_pickup("Second", {20, 0, 0}),
                               body("Player", "Player", {0, 0, 0})}),
                  json::array(), json::array({move_at(1.0, "Player", {10, 0, 0}), move_at(11.0, "Player", {20, 0, 0})}));
    g->seconds(11.2);
    EXPECT_FALSE(g->find("Second/Glow")->active_self());
    g->seconds(20.0);  // 31.2: put away with the first pick-up's task
    EXPECT_FALSE(g->find("Stage/Hammer")->active_self());
    g->seconds(11.0);  // past the second's task
    // The run has reached 42.2 seconds. Exactly two events, one on and one off, show that neither
    // the second pick-up nor its task changed the hammer's state.
    EXPECT_EQ(level::events(*g, "active", {{"path", "Stage/Hammer"}}).size(), 2u);
}

// At 30 frames per second the pick-up turns 50 degrees in a sixth of a second and at 60 it turns
// 100, while the key turns 7.5 degrees at both rates.
TEST(HammerPickUp, ItTurnsTenDegreesPerFrameWhileTheKeyTurnsAtItsSpeedPerSecond) {
    for (int fps : {30, 60}) {
        SCOPED_TRACE(std::to_string(fps) + " frames per second");
        json key = level::object("Key", json::array({{{"type", "Keyrotate"}, {"RotationSpeed", 45}}}));
        auto g = play(json::array({hammer_pickup("Pickup", {10, 0, 0}), key}), json::array(), json::array(), fps);
        // Both rates divide evenly by 6, giving 5 and 10, so the cast to int below loses nothing.
        // A rate such as 50 would be cut from 8.33 to 8 frames and no longer match the expected
        // angles.
        const float frames = fps / 6.0f;  // 1/6 s: the pick-up turns 50 or 100 degrees
        g->frames(static_cast<int>(frames));
        EXPECT_NEAR(g->find("Pickup")->transform().euler_angles().y, 10.0f * frames, 1e-2f);
        EXPECT_NEAR(g->find("Key")->transform().euler_angles().y, 45.0f / 6.0f, 1e-2f);
    }
}

// ---- cell door and prisoner ----

TEST(CellDoor, TheDoorOpensAndThePrisonerWalksHisPathOnlyWhenTheSceneSaysSo) {
    // The path follower starts disabled and so does the door's animator. Two separate calls switch
    // them on, and the test checks that opening the door does not by itself set the prisoner
    // walking.
    json prisoner = level::object(
        "Prisoner",
        json::array({{{"type", "DoorOpenPrisoner"}, {"door", "Door"}},
                     {{"type", "PathFollower"}, {"enabled", false}, {"speed", 2}, {"waypoints", {"Path/P0", "Path/P1"}}}}));
    json door = level::object("Door", json::array({{{"type", "Animator"}, {"controller", "people"}, {"enabled", false}}}));
    json path = level::object("Path", json::array(),
                              {{"children", json::array({level::object("P0", json::array(), {{"position", {0, 0, 4}}}),
                                                         level::object("P1", json::array(), {{"position", {3, 0, 4}}})})}});
    auto g = play(json::array({prisoner, door, path}), json::array(),
                  json::array({{{"at", 1.0}, {"call", "Prisoner/DoorOpenPrisoner.DoorOpen"}},
                               {{"at", 2.0}, {"call", "Prisoner/DoorOpenPrisoner.SPlineMoveOn"}}}));
    g->seconds(1.5);
    EXPECT_TRUE(g->find("Door")->get_component<engine::Animator>()->enabled());
    // Half a second after the door was opened he is still at the origin, because the call that
    // starts the walk comes at 2.0.
    EXPECT_EQ(g->find("Prisoner")->transform().position(), glm::vec3(0.0f));
    g->seconds(1.5);  // 3.0: a second of walking at 2 units per second, halfway to P0
    EXPECT_NEAR(g->find("Prisoner")->transform().position().z, 2.0f, 0.05f);
    g->seconds(2.0);  // 5.0: P0 reached at 4.0, then half a unit along to P1
    const glm::vec3 p = g->find("Prisoner")->transform().position();
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
    // The first leg of 4 units takes two seconds at 2 units per second, from 2.0 to 4.0. The
    // second that remains covers 2 of the 3 units to P1, so x is 2.
    EXPECT_NEAR(p.x, 2.0f, 0.05f);
    EXPECT_NEAR(g->find("Prisoner")->transform().euler_angles().y, 90.0f, 1e-2f);  // facing along the path
    // P1 is reached at about 5.5 seconds. Checking at 8.0 shows that he stops there and does not
    // overshoot or start again.
    g->seconds(3.0);
    EXPECT_NEAR(glm::distance(g->find("Prisoner")->transform().position(), glm::vec3(3, 0, 4)), 0.0f, 1e-4f);
    EXPECT_TRUE(g->find("Prisoner")->get_component<PathFollower>()->finished());
}

// ---- checkpoints ----

json tracker_with_checkpoints() {
    // The paths here refer to what tracker_records and tracker_canvas_objects create, so the three
    // functions have to be changed together.
    return {{"type", "ObjectiveHandler"}, {"AllObjectives", {"Objectives/L0"}}, {"toFade", "Canvas/Fade"},
            {"enemytext", "Canvas/Count"}, {"lastcheckpointtext", "Canvas/HintPanel/Hint"}};
}

// Makes one level whose objectives carry no overrides and keep whatever the template gives them.
// Their number matters to the caller: with three, an objective counted twice would show up as a
// Progress of 2 and not as a finished level.
json tracker_records(int objectives) {
    json all = json::array(), children = json::array();
    for (int i = 0; i < objectives; ++i) {
        all.push_back("Objectives/L0/O" + std::to_string(i));
        children.push_back({{"template", "mission_objective"}, {"name", "O" + std::to_string(i)}});
    }
    return level::object("Objectives", json::array(),
                         {{"children", json::array({level::object("L0", json::array({{{"type", "Level"}, {"All", all}}}),
                                                                  {{"children", children}})})}});
}

// Supplies the fade, the counter and the hint panel as a list, since the Canvas they belong to is
// created elsewhere.
json tracker_canvas_objects() {
    return json::array({level::object("Fade", json::array({{{"type", "Image"}}}), {{"active", false}}),
                        level::object("Count", json::array({{{"type", "Text"}}})),
                        level::object("HintPanel", json::array(),
                                      {{"active", false}, {"children", json::array({level::object("Hint", json::array({{{"type", "Text"}}}))})}})});
}

// Like play, but adds the tracker and its widgets. It does not start the objectives; a test that
// needs them running must schedule InitObjeiveMech itself.
std::unique_ptr<testkit::Game> play_tracker(json objects, json steps) {
    json scene = level::scene(json::array({tracker_with_checkpoints()}), std::move(objects));
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas")
            for (auto& c : tracker_canvas_objects()) o["children"].push_back(c);
    level::Options opt;
    opt.steps = std::move(steps);
    return level::start(scene, opt);
}

// Carries a solid box and a trigger sphere on one object, so a single visit can report two
// contacts. The sphere's radius of 1.5 reaches beyond the box faces, which are 1 unit from the
// centre.
json checkpoint(const std::string& name, glm::vec3 at) {
    return level::object(name,
                         json::array({{{"type", "CheckPoint"}},
                                      {{"type", "Collider"}, {"size", {2, 2, 2}}},
                                      {{"type", "Collider"}, {"shape", "sphere"}, {"radius", 1.5}, {"is_trigger", true}}}),
                         {{"position", {at.x, at.y, at.z}}});
}

// The guard visits first and must change nothing. He leaves at 1.5, so the hero does not run into
// him when he arrives at 2.0. The objectives are started at 0.5, before either visit.
TEST(Checkpoints, TheHeroCompletesTheObjectiveOnceThoughBothColliderAndTriggerAreTouched) {
    auto g = play_tracker(json::array({tracker_records(3), checkpoint("Mark", {10, 0, 0}), body("Player", "Player", {0, 0, 0}, false),
                                       body("Guard", "Enemy", {0, 0, 8}, false)}),
                          json::array({{{"at", 0.5}, {"call", "GameController/ObjectiveHandler.InitObjeiveMech"}},
                                       move_at(1.0, "Guard", {10, 0, 0}), move_at(1.5, "Guard", {0, 0, 8}),
                                       move_at(2.0, "Player", {10, 0, 0})}));
    auto& tracker = *g->find("GameController")->get_component<ObjectiveHandler>();
    g->seconds(1.8);
    EXPECT_TRUE(g->find("Mark")->active_self());
    EXPECT_EQ(tracker.Progress, 0);
    g->seconds(0.5);
    EXPECT_FALSE(g->find("Mark")->active_self());
    // The value would be 2 if the box and the sphere each completed an objective.
    EXPECT_EQ(tracker.Progress, 1);
}

// Each zone is 3 units deep, so ZoneA covers z from -1.5 to 1.5 and ZoneB from -0.5 to 2.5. At z =
// 0.5 the hero is inside both at once, and neither report may swallow the other.
TEST(Destinations, EachZoneReportsOnceAndTwoEnteredTogetherReportTwice) {
    json zone = [] {
        return json::array({{{"type", "DestinationPicker"}}, {{"type", "Collider"}, {"is_trigger", true}, {"size", {3, 3, 3}}}});
    }();
    json rescue = {{"type", "RescueController"}, {"timecountdown", "Canvas/Countdown"}};
    json scene = level::scene(json::array({rescue}),
                              json::array({level::object("ZoneA", zone, {{"position", {10, 0, 0}}}),
                                           level::object("ZoneB", zone, {{"position", {10, 0, 1}}}),
                                           body("Player", "Player", {0, 0, 0})}));
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") o["children"].push_back(level::object("Countdown", json::array({{{"type", "Text"}}})));
    level::Options opt;
    opt.mission = 3;  // counts every destination
    opt.steps = json::array({move_at(1.0, "Player", {10, 0, 0.5}), move_at(2.0, "Player", {0, 0, 0}), move_at(3.0, "Player", {10, 0, 0.5})});
    auto g = level::start(scene, opt);
    g->seconds(1.2);
    EXPECT_EQ(g->find("GameController")->get_component<RescueController>()->destinpickercount, 2);
    EXPECT_FALSE(g->find("ZoneA")->active_self());
    EXPECT_FALSE(g->find("ZoneB")->active_self());
    // The hero left at 2.0 and came back at 3.0. The zones were deactivated by the first visit, so
    // the count is still 2.
    g->seconds(2.0);
    EXPECT_EQ(g->find("GameController")->get_component<RescueController>()->destinpickercount, 2);
}

// The hero steps away at 1.5 so that his return at 3.0 counts as a new touch. The first touch's
// hide step, at about 6.0, still closes the panel, so the second showing is cut to three seconds.
TEST(HintObjects, EveryTouchShowsTheHintAndTheFirstTouchsHideStepStillHidesIt) {
    json sign = level::object("Sign", json::array({{{"type", "Textshower"}, {"Text", "Jump over the fence"}}, {{"type", "Collider"}, {"size", {2, 2, 2}}}}),
                              {{"position", {10, 0, 0}}});
    auto g = play_tracker(json::array({tracker_records(2), sign, body("Player", "Player", {0, 0, 0}, false)}),
                          json::array({move_at(1.0, "Player", {10, 0, 0}), move_at(1.5, "Player", {0, 0, 0}),
                                       move_at(3.0, "Player", {10, 0, 0}), move_at(3.5, "Player", {0, 0, 0})}));
    g->seconds(1.2);
    EXPECT_TRUE(g->find("Canvas/HintPanel")->active_self());
    EXPECT_EQ(g->find("Canvas/HintPanel/Hint")->get_component<engine::Text>()->text(), "Jump over the fence");
    g->seconds(4.7);  // 5.9
    EXPECT_TRUE(g->find("Canvas/HintPanel")->active_self());
    g->seconds(0.3);  // 6.2: five seconds after the first touch
    EXPECT_FALSE(g->find("Canvas/HintPanel")->active_self());
    // Unlike a checkpoint or a destination, the sign stays active after a touch, and that is what
    // lets it show its hint again.
    EXPECT_TRUE(g->find("Sign")->active_self());
    // Runs past 8.0, when the second touch's hide step is due, to check that the panel stays
    // closed.
    g->seconds(3.0);
    EXPECT_FALSE(g->find("Canvas/HintPanel")->active_self());
}

// The animation is set off at about four seconds and the attachment follows between 6.5 and 6.7.
// The rescued character starts well away from the carrier, so taking over the carrier's position
// and heading is a visible change.
TEST(TutorialDemonstration, TheSecondCharacterPlaysItsAnimationAndIsThenAttached) {
    json carrier = level::object("Carrier", json::array(), {{"position", {2, 0, 3}}, {"rotation", {0, 60, 0}}});
    json rescued = level::object("Rescued", json::array({{{"type", "Animator"}, {"controller", "people"}}}), {{"position", {9, 0, 9}}});
    json demo = level::object("Demo", json::array({{{"type", "Playtutorial"}, {"player", "Carrier"}, {"player1", "Rescued"}}}));
    auto g = play(json::array({carrier, rescued, demo}));
    // The pointer is taken before the attachment, because as a child of Carrier the object no
    // longer sits at the top-level path "Rescued".
    auto* person = g->find("Rescued");
    g->seconds(3.9);
    EXPECT_TRUE(level::events(*g, "anim", {{"path", "Rescued"}, {"param", "playanim"}}).empty());
    g->seconds(0.2);
    EXPECT_EQ(level::events(*g, "anim", {{"path", "Rescued"}, {"param", "playanim"}}).size(), 1u);
    g->seconds(2.4);  // 6.5
    EXPECT_EQ(person->transform().parent(), nullptr);
    g->seconds(0.2);
    EXPECT_EQ(person->transform().parent(), &g->find("Carrier")->transform());
    // Being attached is not enough: the character must also stand exactly where the carrier
    // stands, having left (9, 0, 9), and share the yaw of 60 degrees.
    EXPECT_NEAR(glm::distance(person->transform().position(), glm::vec3(2, 0, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(person->transform().euler_angles().y, 60.0f, 1e-2f);
}

}  // namespace
