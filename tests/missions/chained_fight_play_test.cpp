// A chained fight played through with the real fighters: the hero's punch button, the melee
// enemies' own fighting, the direction arrow and the chained-fight controller.
#include <gtest/gtest.h>

#include <functional>

#include "engine/transform.h"
#include "engine/ui.h"
#include "level.h"
#include "opponents/FighterEnemy.h"
#include "opponents/TargetPod.h"

using level::json;

namespace {

// The shape comes in by value, so setting its type and trigger flag leaves the caller's copy
// unchanged; hero() and enemy() each pass one sphere to three hit boxes.
json collider(const std::string& name, const std::string& layer, glm::vec3 at, json shape) {
    shape["type"] = "Collider";
    shape["is_trigger"] = true;
    return level::object(name, json::array({shape}), {{"layer", layer}, {"position", {at.x, at.y, at.z}}});
}

// The hero faces +Z with his hands in front of him, a solid body the enemies' reach finds, and
// his hurt volumes on "Head" and "Body".
json hero() {
    // These paths must match the children built below. The left hand and the left upper hand share
    // the one LeftHand collider.
    json fighter = {{"type", "Fighter"}, {"hitBoxRightHand", "Player/RightHand"}, {"hitBoxLeftHand", "Player/LeftHand"},
                    {"hitBoxLeftUpperHand", "Player/LeftHand"}, {"hitBoxRightLeg", "Player/RightLeg"}};
    json sphere = {{"shape", "sphere"}, {"radius", 0.05}};
    // The body capsule is written out here instead of going through collider(), which would make
    // it a trigger.
    return level::object("Player",
                         json::array({{{"type", "Animator"}, {"controller", "hero"}}, {{"type", "AudioSource"}, {"clip", "hit"}}, fighter,
                                      {{"type", "Collider"}, {"shape", "capsule"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}}}),
                         {{"tag", "Player"},
                          {"children", json::array({collider("RightHand", "Default", {0.3f, 1.35f, 0.6f}, sphere),
                                                    collider("LeftHand", "Default", {-0.3f, 1.35f, 0.6f}, sphere),
                                                    collider("RightLeg", "Default", {0.2f, 0.9f, 0.6f}, sphere),
                                                    collider("Head", "Head", {0, 1.5f, 0}, {{"shape", "sphere"}, {"radius", 0.3}}),
                                                    collider("Body", "Body", {0, 1.0f, 0}, {{"size", {0.6, 0.8, 0.4}}})})}});
}

// A melee enemy 1.2 in front of where the hero will stand, with its hit boxes, its hurt
// volumes deep enough for the hero's hands, and its bar.
json enemy(const std::string& name, float x, bool active) {
    const std::string p = name + "/";
    // Both enemies point at the same hero bar, the one Fight::hero_health() reads. Hit boxes and
    // enemy bar sit under the enemy's own name, so two enemies in one scene stay apart.
    json fighter = {{"type", "FighterEnemy"}, {"hitBoxRightHand", p + "RightHand"}, {"hitBoxLeftUpperHand", p + "LeftUpperHand"},
                    {"hitBoxRightLeg", p + "RightLeg"}, {"playerHealth", "Canvas/Player1Life (1)"}, {"enemyHealth", p + "BarHolder/Bar"}};
    json sphere = {{"shape", "sphere"}, {"radius", 0.1}};
    // The half turn makes the enemy face the hero, so its children's z offsets count back from
    // 1.2. For the enemy at x 0, the right hand at 0.8 ends up at z 0.4 and the leg at 0.9 at z
    // 0.3, within reach of the 0.4 radius capsule of a hero at the origin.
    json e = level::object(
        name, json::array({{{"type", "Animator"}, {"controller", "melee_enemy"}}, {{"type", "AudioSource"}, {"clip", "hit"}}, fighter}),
        {{"tag", "Enemy"}, {"active", active}, {"position", {x, 0, 1.2}}, {"rotation", {0, 180, 0}}});
    // Head covers heights 1.3 to 1.6 and Torso 0.6 to 1.4, so the hero's hands at 1.35 are level
    // with both and his leg at 0.9 with Torso alone.
    e["children"] = json::array({collider("RightHand", "Default", {0.2f, 1.5f, 0.8f}, sphere),
                                 collider("LeftUpperHand", "Default", {-0.2f, 1.2f, 0.9f}, sphere),
                                 collider("RightLeg", "Default", {0.1f, 0.9f, 0.9f}, sphere),
                                 collider("Head", "Head", {0, 1.45f, 0}, {{"size", {1.2, 0.3, 1.0}}}),
                                 collider("Torso", "Body", {0, 1.0f, 0}, {{"size", {1.2, 0.8, 1.0}}}),
                                 level::object("BarHolder", json::array(), {{"children", json::array({level::object("Bar", json::array({{{"type", "Image"}}}))})}})});
    return e;
}

// Owns the running game. The helpers look objects up by path at each call and dereference the
// result unchecked, so they need the scene that start_fight() builds.
struct Fight {
    std::unique_ptr<testkit::Game> g;
    engine::Button& punch() { return *g->find("Canvas/Punch")->get_component<engine::Button>(); }
    engine::GameObject* arrow_target() { return g->find("Arrow")->get_component<TargetPod>()->arrowTarget.get(); }
    float hero_health() { return g->find("Canvas/Player1Life (1)")->get_component<engine::Image>()->fill_amount(); }
    bool shown(const std::string& panel) { return level::panel_shown(*g, panel); }
    // Taps punch every half second until the enemy is dead; false if it outlives a minute.
    bool punch_until_dead(const std::string& name) {
        auto* foe = g->find(name)->get_component<FighterEnemy>();
        // Health is tested before each tap, so a dead enemy gets no further taps; 120 taps half a
        // second apart make the minute.
        for (int i = 0; i < 120 && foe->enemyHealthAmount > 0.0f; ++i) {
            punch().tap();
            g->seconds(0.5);
        }
        return foe->enemyHealthAmount <= 0.0f;
    }
    bool run_until(const std::function<bool()>& done, double seconds) {
        // The 50 is the frame rate start_fight() sets, so the two must change together: 6 seconds
        // give at most 300 frames. The condition is tested before each frame, so one that already
        // holds costs no game time.
        for (int i = 0; i < seconds * 50 && !done(); ++i) g->frames(1);
        return done();
    }
};

Fight start_fight() {
    // The list order is the order of the fights: Gangster1 starts active in front of the hero,
    // Gangster2 waits inactive at x 10.
    json controller = {{"type", "Zidadid_Controler"}, {"Enemyplayer", {"Gangster1", "Gangster2"}}, {"Arrow", "Arrow"},
                       {"missionstatement", "Canvas/Statement"}};
    json scene = level::scene(json::array({controller}),
                              json::array({hero(), enemy("Gangster1", 0, true), enemy("Gangster2", 10, false),
                                           level::object("Arrow", json::array({{{"type", "TargetPod"}}}))}));
    // level::scene() makes the canvas, so the test's widgets are appended to it afterwards. The
    // loop takes references because additions to a copy would be lost.
    for (auto& o : scene["objects"])
        if (o["name"] == "Canvas") {
            o["children"].push_back(level::object("Statement", json::array({{{"type", "Text"}}})));
            o["children"].push_back(level::object("Player1Life (1)", json::array({{{"type", "Image"}}})));
            o["children"].push_back(level::object(
                "Punch", json::array({{{"type", "Button"}, {"on_click", json::array({{{"target", "Player"}, {"call", "Fighter.PunchButton1"}}})}}})));
        }
    level::Options o;
    o.mission = 1;
    o.fps = 50;
    o.extra_files["settings.json"] = level::source_file("content/settings.json");
    // The fighters' hit boxes stand where this test puts them, not where the game's clips move them.
    o.extra_files["animators/hero.json"] = testkit::controller_without_curves("content/animators/hero.json");
    o.extra_files["animators/melee_enemy.json"] = testkit::controller_without_curves("content/animators/melee_enemy.json");
    // Supplies the "hit" clip that the AudioSource components of the hero and the enemies name.
    o.extra_files["assets/fight_test.json"] = R"({"clips": {"hit": 0.2}})";
    Fight f{level::start(scene, o)};
    // One frame lets the startup code run, since the tests read the statement and the arrow as
    // soon as this returns.
    f.g->frames(1);
    return f;
}

TEST(ChainedFightPlayed, TheHeroPunchesBothGangstersDownOneAfterTheOtherAndWins) {
    Fight f = start_fight();
    EXPECT_EQ(f.g->find("Canvas/Statement")->get_component<engine::Text>()->text(), "Go Fight with two Gangsters.");
    EXPECT_EQ(f.arrow_target(), f.g->find("Gangster1"));
    ASSERT_TRUE(f.punch_until_dead("Gangster1"));
    // punch_until_dead() returns within half a second of the killing blow, so this still falls
    // inside the wait before the switch.
    EXPECT_FALSE(f.g->find("Gangster2")->active_self());
    // Five seconds after its death the first gangster leaves and the second comes on.
    ASSERT_TRUE(f.run_until([&] { return f.g->find("Gangster2")->active_self(); }, 6.0));
    EXPECT_FALSE(f.g->find("Gangster1")->active_self());
    EXPECT_EQ(f.arrow_target(), f.g->find("Gangster2"));
    EXPECT_FALSE(f.shown("successPanel"));
    // Gangster2 was placed at x 10, z 1.2, so this gives the second fight the same 1.2 gap as the
    // first.
    f.g->find("Player")->transform().set_position({10, 0, 0});  // the hero walks over to him
    ASSERT_TRUE(f.punch_until_dead("Gangster2"));
    ASSERT_TRUE(f.run_until([&] { return f.shown("successPanel"); }, 6.0));
    EXPECT_FALSE(f.shown("failedPanel"));
    EXPECT_GT(f.hero_health(), 0.0f);
    EXPECT_LT(f.hero_health(), 1.0f);  // they fought back
    // A second Death event for the same gangster would mean that he was killed again after dying.
    EXPECT_EQ(level::events(*f.g, "anim", {{"path", "Gangster1"}, {"param", "Death"}}).size(), 1u);
    EXPECT_EQ(level::events(*f.g, "anim", {{"path", "Gangster2"}, {"param", "Death"}}).size(), 1u);
}

TEST(ChainedFightPlayed, AHeroWhoDoesNotFightBackIsBeatenAndTheLevelFails) {
    Fight f = start_fight();
    ASSERT_TRUE(f.run_until([&] { return f.shown("failedPanel"); }, 90.0));
    // The comparison is exact: the bar has to end on 0, not close to it or below it.
    EXPECT_EQ(f.hero_health(), 0.0f);
    EXPECT_FALSE(f.shown("successPanel"));
    EXPECT_FALSE(f.g->find("Gangster2")->active_self());
}

}  // namespace
