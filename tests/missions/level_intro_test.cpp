// The level intro and scenery: the opening shot that starts the objectives, the texture
// variant per mission, and the environment copy.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/transform.h"
#include "flow/LevelIntro.h"
#include "flow/Timer.h"
#include "level.h"
#include "missions/ObjectiveHandler.h"
#include "world/SmoothFollow.h"

using level::json;

namespace {

// A tracker whose only objective is to kill one guard, and an intro in front of it.
json intro_scene(float delay, bool dont_rotate) {
    // Both text fields point at the same counter on the canvas, the one objective_starts()
    // watches.
    json tracker = {{"type", "ObjectiveHandler"}, {"AllObjectives", {"Objectives/L0"}}, {"toFade", "Canvas/Fade"},
                    {"enemytext", "Canvas/EnemyCount"}, {"lastcheckpointtext", "Canvas/EnemyCount"}};
    // The objective comes from the mission template, with its type and associated object
    // overridden. The paths are spelled out by hand and must follow the nesting used here:
    // Objectives, then L0, O0 and A0. A0 in turn names the Guard, which is how starting the
    // objective reaches an object outside this tree.
    json objective = {{"template", "mission_objective"}, {"name", "O0"},
                      {"overrides", {{"Objective.type", "Kill"}, {"Objective.AsociatedObjects", {"Objectives/L0/O0/A0"}}}},
                      {"children", json::array({level::object("A0", json::array({{{"type", "AssociatedObject"}, {"AObject", "Guard"}}}))})}};
    json records = json::array({level::object("L0", json::array({{{"type", "Level"}, {"All", {"Objectives/L0/O0"}}}}),
                                              {{"children", json::array({objective})}})});
    json intro = {{"type", "LevelIntro"}, {"Cam", "IntroCam"}, {"ToEnable", {"Banner", "Crowd"}},
                  {"CamDummie", "Dummie"}, {"DontRotate", dont_rotate}, {"delay", delay}};
    // Guard, Banner and Crowd are inactive at first, so each one found active was switched on
    // during the run. The dummy is turned 120 degrees about Y and the camera tilted 10 about X;
    // the two differ on both axes, so a test can tell whose rotation the camera ended up with.
    json scene = level::scene(
        json::array({tracker}),
        json::array({
            level::object("Objectives", json::array(), {{"children", records}}),
            level::object("Guard", json::array(), {{"active", false}}),
            level::object("Banner", json::array(), {{"active", false}}),
            level::object("Crowd", json::array(), {{"active", false}}),
            level::object("Dummie", json::array(), {{"position", {0, 2, 10}}, {"rotation", {0, 120, 0}}}),
            level::object("IntroCam", json::array({{{"type", "Camera"}}, {{"type", "SmoothFollow"}}}), {{"rotation", {10, 0, 0}}}),
            level::object("Intro", json::array({intro})),
        }));
    // The fade image and the counter need "Canvas/..." paths, so they are added to the canvas
    // after the scene has been built.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") {
            o["children"].push_back(level::object("Fade", json::array({{{"type", "Image"}}}), {{"active", false}}));
            o["children"].push_back(level::object("EnemyCount", json::array({{{"type", "Text"}}})));
        }
    return scene;
}

std::unique_ptr<testkit::Game> play_intro(float delay, bool dont_rotate = false) {
    return level::start(intro_scene(delay, dont_rotate), {});
}

// With a single guard to kill, starting the objectives writes "1" to the counter, so the number of
// such writes stands for the number of starts.
size_t objective_starts(const testkit::Game& g) { return level::events(g, "text", {{"path", "Canvas/EnemyCount"}, {"value", "1"}}).size(); }

TEST(LevelIntro, ShowsTheIntroForItsDelayThenHidesItAndStartsTheObjectivesOnce) {
    auto g = play_intro(3.0f);
    auto* intro_cam = g->find("IntroCam");
    // No frame has run yet, so the camera's target and the shown objects must already be in place
    // when the scene has loaded.
    EXPECT_EQ(intro_cam->get_component<SmoothFollow>()->target.get(), &g->find("Dummie")->transform());
    EXPECT_TRUE(g->find("Banner")->active_self());
    EXPECT_TRUE(g->find("Crowd")->active_self());
    // The checks close in on the delay of 3.0 from both sides: at 2.9 nothing may have ended, and
    // by 3.1 everything must have.
    g->seconds(2.9);
    EXPECT_FALSE(g->find("GameController")->get_component<ObjectiveHandler>()->Started);
    EXPECT_TRUE(intro_cam->active_self());
    g->seconds(0.2);
    // The intro hides more than it showed: the dummy and the camera were active from the start and
    // go off together with Banner and Crowd.
    for (auto* name : {"Banner", "Crowd", "Dummie", "IntroCam"}) EXPECT_FALSE(g->find(name)->active_self()) << name;
    EXPECT_TRUE(g->find("GameController")->get_component<ObjectiveHandler>()->Started);
    // The guard being active shows that the first objective really began, and not just that the
    // Started flag was set.
    EXPECT_TRUE(g->find("Guard")->active_self());
    EXPECT_EQ(g->find("Intro")->get_component<LevelIntro>(), nullptr);  // removed; its object stays
    EXPECT_TRUE(g->find("Intro")->active_self());
    // Five further seconds give a repeated start time to show up as a second "1" in the counter.
    g->seconds(5);
    EXPECT_EQ(objective_starts(*g), 1u);
}

TEST(LevelIntro, WithNoDelayItEndsInTheFirstFrameAndStillStartsTheObjectivesOnce) {
    auto g = play_intro(0.0f);
    // A single frame has to be enough to run the intro's whole course when the delay is 0. The two
    // seconds after it then check that this short path does not start the objectives again.
    g->frames(1);
    EXPECT_TRUE(g->find("GameController")->get_component<ObjectiveHandler>()->Started);
    EXPECT_FALSE(g->find("IntroCam")->active_self());
    g->seconds(2);
    EXPECT_EQ(objective_starts(*g), 1u);
}

TEST(LevelIntro, TheCameraTakesTheDummiesRotationOnlyWhenToldNotToRotate) {
    for (bool dont_rotate : {false, true}) {
        SCOPED_TRACE(dont_rotate ? "DontRotate" : "rotating");
        auto g = play_intro(3.0f, dont_rotate);  // before any frame: the follow camera has not moved it yet
        // When rotating, the camera keeps its own angles of (10, 0, 0); with DontRotate it takes
        // the dummy's (0, 120, 0), so its own tilt is replaced as well.
        const glm::vec3 euler = g->find("IntroCam")->transform().euler_angles();
        EXPECT_NEAR(euler.x, dont_rotate ? 0.0f : 10.0f, 1e-3f);
        EXPECT_NEAR(euler.y, dont_rotate ? 120.0f : 0.0f, 1e-3f);
    }
}

// ---- scenery variant ----

const char* const scenery_assets = R"({
  "textures": {"g0": {"width": 4, "height": 4}, "g1": {"width": 4, "height": 4}, "g2": {"width": 4, "height": 4},
               "f0": {"width": 4, "height": 4}, "f1": {"width": 4, "height": 4}, "f2": {"width": 4, "height": 4},
               "b0": {"width": 4, "height": 4}, "b1": {"width": 4, "height": 4}, "b2": {"width": 4, "height": 4},
               "plain": {"width": 4, "height": 4}},
  "materials": {"GroundMat": {"textures": {"_MainTex": "plain"}}, "FloorMat": {"textures": {"_MainTex": "plain"}},
                "BuildingMat": {"textures": {"_MainTex": "plain"}}, "Wall1Mat": {"textures": {"_MainTex": "plain"}},
                "Wall2Mat": {"textures": {"_MainTex": "plain"}}}
})";

std::unique_ptr<testkit::Game> play_scenery(int mission) {
    // The three lists are indexed by variant, so variant 1 means g1, f1 and b1. There is no list
    // for the walls, as they share the buildings' textures.
    json timer = {{"type", "Timer"}, {"Ground", "GroundMat"}, {"floor", "FloorMat"}, {"building", "BuildingMat"},
                  {"wall1", "Wall1Mat"}, {"wall2", "Wall2Mat"}, {"grounds", {"g0", "g1", "g2"}},
                  {"floors", {"f0", "f1", "f2"}}, {"buildings", {"b0", "b1", "b2"}}};
    level::Options o;
    o.mission = mission;
    o.extra_files["assets/scenery_test.json"] = scenery_assets;
    return level::start(level::scene(json::array(), json::array({level::object("Scenery", json::array({timer}))})), o);
}

// Gives the texture's name, or an empty string both when the material lacks the property and when
// the property holds no texture. That lets a test compare names without checking for null first.
std::string texture(const std::shared_ptr<engine::Material>& m, const std::string& property) {
    auto it = m->textures.find(property);
    return it == m->textures.end() || !it->second ? "" : it->second->name;
}

TEST(SceneryVariant, EachMissionDressesTheSharedMaterialsWithItsVariant) {
    // Pairs of mission and expected variant, where -1 means that no variant applies. Missions 0 to
    // 9 each have one, as mission 7 has variant 2 and so expects g2, f2 and b2; 10, 12 and -1 lie
    // outside and leave the materials on "plain".
    const std::vector<std::pair<int, int>> table = {{0, 0}, {4, 0}, {5, 0}, {9, 0}, {1, 1}, {3, 1}, {6, 1},
                                                    {8, 1}, {2, 2}, {7, 2}, {10, -1}, {12, -1}, {-1, -1}};
    for (const auto& [mission, variant] : table) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        auto g = play_scenery(mission);
        auto& t = *g->find("Scenery")->get_component<Timer>();
        const std::string v = variant < 0 ? "" : std::to_string(variant);
        EXPECT_EQ(texture(t.Ground, "_MainTex"), variant < 0 ? "plain" : "g" + v);
        // The ground differs from the other materials: it only gets a main texture, and its detail
        // map and keyword stay off for every mission.
        EXPECT_EQ(texture(t.Ground, "_DetailAlbedoMap"), "");
        EXPECT_FALSE(t.Ground->is_keyword_enabled("_DetailAlbedoMap"));
        EXPECT_EQ(texture(t.floor, "_MainTex"), variant < 0 ? "plain" : "f" + v);
        EXPECT_EQ(texture(t.floor, "_DetailAlbedoMap"), variant < 0 ? "" : "f" + v);
        // The keyword is expected even for missions without a variant, where the detail map itself
        // stays empty. The loop goes over pointers so the shared pointers are not copied.
        for (auto* m : {&t.floor, &t.building, &t.wall1, &t.wall2}) EXPECT_TRUE((*m)->is_keyword_enabled("_DetailAlbedoMap"));
        for (auto* m : {&t.building, &t.wall1, &t.wall2}) {
            EXPECT_EQ(texture(*m, "_MainTex"), variant < 0 ? "plain" : "b" + v);
            EXPECT_EQ(texture(*m, "_DetailAlbedoMap"), variant < 0 ? "" : "b" + v);
        }
    }
}

TEST(SceneryVariant, AVariantWithoutItsTexturesIsReportedAndLeavesTheMaterials) {
    // Each list has one entry only, so variant 2 of mission 2 points past its end. The component
    // must log this with its own name and its object's, and the floor must keep "plain".
    json timer = {{"type", "Timer"}, {"Ground", "GroundMat"}, {"floor", "FloorMat"}, {"building", "BuildingMat"},
                  {"wall1", "Wall1Mat"}, {"wall2", "Wall2Mat"}, {"grounds", {"g0"}}, {"floors", {"f0"}}, {"buildings", {"b0"}}};
    level::Options o;
    o.mission = 2;
    o.extra_files["assets/scenery_test.json"] = scenery_assets;
    auto g = level::start(level::scene(json::array(), json::array({level::object("Scenery", json::array({timer}))})), o);
    EXPECT_TRUE(g->logged("Timer on Scenery: no texture for variant 2"));
    EXPECT_EQ(texture(g->find("Scenery")->get_component<Timer>()->floor, "_MainTex"), "plain");
}

// ---- environment copy ----

TEST(EnvironmentCopy, PlacesACopyOfItsTemplateWhereItStands) {
    level::Options o;
    // The template calls its root "CityBlock", but the copy is looked up as
    // "test_city_block(Clone)": its name comes from the template's key and not from the name
    // inside.
    o.extra_files["templates/test_city_block.json"] = R"({"name": "CityBlock", "children": [{"name": "Tower"}]})";
    json start1 = {{"type", "Start1"}, {"Envirement", "test_city_block"}};
    auto g = level::start(level::scene(json::array(), json::array({level::object("Spot", json::array({start1}),
                                                                                {{"position", {7, 0, -3}}, {"rotation", {0, 90, 0}}})})),
                          o);
    auto* copy = g->find("test_city_block(Clone)");
    ASSERT_NE(copy, nullptr);
    // The copy must take over both the position (7, 0, -3) and the quarter turn of the object that
    // carries the component. Finding "Tower" below shows that the template's children are copied
    // along with its root.
    EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(7, 0, -3)), 0.0f, 1e-4f);
    EXPECT_NEAR(copy->transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_NE(copy->find_child("Tower"), nullptr);
}

}  // namespace
