// The opponents as the game's content builds them (templates/opp_*.json) in a street with the
// hero's own template: they find him, fight him, shoot him and take his blows.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "hero/Fighter.h"
#include "hero/HealthManager.h"
#include "hero/HeroController.h"
#include "opponents/FighterEnemy.h"
#include "opponents/FightingPed.h"

namespace {

// The hero stands with his centre 0.9 above the ground, facing +Z; the others are placed by each
// test. Enemies that walk measure their reach from the ground, so they target his feet.
std::string street(const std::string& others) {
    // The literal begins and ends with a comma: it continues the array after the floor, and
    // `others` closes it. So `others` must hold at least one JSON object, with commas between
    // several and none at the end. The J delimiter is needed because the name "Player1Life (1)"
    // contains a bracket followed by a quote, which would end a plain raw string.
    return std::string(arena::floor_object) + R"J(,
  {"name": "Canvas", "children": [{"name": "Stick", "components": [{"type": "Joystick"}]},
     {"name": "Stamina", "components": [{"type": "Image"}]}, {"name": "StaminaText", "active": false},
     {"name": "Transform", "components": [{"type": "Image", "fill_amount": 0}]}, {"name": "TransformBtn"},
     {"name": "Player1Life (1)", "components": [{"type": "Image"}]}]},
  {"template": "hero_Player", "name": "Player", "position": [0, 0.9, 0], "overrides": {
     "HeroController.joystick": "Canvas/Stick", "Stamina_Controls.player_stamina": "Canvas/Stamina",
     "Stamina_Controls.staminatext": "Canvas/StaminaText", "RuriTransformManager_AR.player_transformbar": "Canvas/Transform",
     "RuriTransformManager_AR.transformbtn": "Canvas/TransformBtn"}},
  {"name": "Route", "children": [{"name": "P0", "position": [-20, 0, -20]}, {"name": "P1", "position": [-20, 0, 20]}]},
  )J" + others;
}

// Wraps the street in a complete set of game files. An object in `others` may only name a template
// that is loaded below, so a test with a new opponent has to extend that list first.
testkit::Game::Files content(const std::string& others) {
    testkit::Game::Files extra{{"assets/hero.json", arena::source_file("content/assets/hero.json")},
                               {"assets/opponents.json", arena::source_file("content/assets/opponents.json")},
                               {"assets/rigs.json", R"({"avatars": ["PlayerRig0", "PlayerRig1", "PlayerRig2", "PlayerRig3"]})"}};
    // arena::files() supplies these two controllers with their curves stripped. Entries in `extra`
    // overwrite those of the same name, so listing them here puts the full ones back.
    for (const char* a : {"hero", "melee_enemy"})  // with their attack clips
        extra["animators/" + std::string(a) + ".json"] = arena::source_file("content/animators/" + std::string(a) + ".json");
    for (const char* t : {"hero_Player", "bullet_normal", "opp_melee_enemy", "opp_street_enemy", "opp_officer", "opp_shooter",
                          "opp_prop", "opp_tree"})
        extra["templates/" + std::string(t) + ".json"] = arena::source_file("content/templates/" + std::string(t) + ".json");
    auto files = arena::files(street(others), extra);
    // This has to come after the merge, since arena::files() puts its own small clip table in each
    // time. With it gone, the clips come from the two asset files of the game.
    files.erase("assets/test.json");
    return files;
}

// Owns one running game for one test. Both accessors look the object up again on each call, so
// they show the state after whatever frames have been run so far.
struct Street {
    testkit::Game g;
    // 25 frames at 50 a second are half a second in which the hero settles on the ground. The
    // opponents are already live during it, so a fight may have begun before the test's first
    // line.
    explicit Street(const std::string& others) : g(content(others), arena::one_step_per_frame) { g.frames(25); }
    HealthManager& hero_health() { return *g.find("Player")->get_component<HealthManager>(); }
    float hero_bar() { return g.find("Canvas/Player1Life (1)")->get_component<engine::Image>()->fill_amount(); }
};

// The override ties the enemy to the same bar that hero_bar() reads, so the first check sees its
// blows. The second half then turns to the hero's punches.
TEST(OpponentContent, AMeleeEnemyInFrontOfTheHeroAttacksHimAndTakesHisPunches) {
    Street s(R"J({"template": "opp_melee_enemy", "name": "Gangster", "position": [0, 0.9, 1.2], "rotation": [0, 180, 0],
                  "overrides": {"FighterEnemy.playerHealth": "Canvas/Player1Life (1)"}})J");
    s.g.seconds(3);
    EXPECT_LT(s.hero_bar(), 1.0f);  // its blows landed
    auto* gangster = s.g.find("Gangster")->get_component<FighterEnemy>();
    // Taken after the three seconds of fighting, so that only what the hero's punches take from
    // here on counts.
    const float before = gangster->enemyHealthAmount;
    // The gangster stays free to move and attack, so a single punch may miss. Up to six are
    // thrown, half a second apart, and the loop ends at the first that lowers his health.
    for (int i = 0; i < 6 && gangster->enemyHealthAmount == before; ++i) {
        s.g.find("Player")->get_component<Fighter>()->PunchButton1();
        s.g.seconds(0.5);
    }
    EXPECT_LT(gangster->enemyHealthAmount, before);
}

// The enemy starts 8 units away, far beyond the reach of its fists, so the hero can only be hurt
// if the chase works as well as the punch.
TEST(OpponentContent, AStreetEnemyChasesTheHeroAndItsFistsHurtHim) {
    Street s(R"J({"template": "opp_street_enemy", "name": "Thug", "position": [0, 0, 8],
                  "overrides": {"FightingPed.Target": "Player/Feet", "NavMeshMovementPoints.MovingPoints": "Route"}})J");
    s.g.seconds(10);
    // This flag is read at one instant, after the ten seconds, so the enemy must still be in
    // punching state then. The check below it adds up over the whole run.
    EXPECT_TRUE(s.g.find("Thug")->get_component<FightingPed>()->canPunch);
    EXPECT_LT(s.hero_health().hp, s.hero_health().HP);
}

TEST(OpponentContent, TheHerosPunchHurtsAStreetEnemy) {
    Street s(R"J({"template": "opp_street_enemy", "name": "Thug", "position": [0, 0, 0.75], "rotation": [0, 180, 0],
                  "overrides": {"FightingPed.Target": "Player/Feet", "NavMeshMovementPoints.MovingPoints": "Route",
                                "FightingPed.punchRate": 1000}})J");
    auto* thug = s.g.find("Thug")->get_component<HealthManager>();
    s.g.find("Player")->get_component<HeroController>()->onpunchbtn();
    // One second is enough for the single punch to play out; no second one is thrown, so that one
    // blow must do the damage.
    s.g.seconds(1);
    EXPECT_LT(thug->hp, thug->HP);
}

TEST(OpponentContent, AnOfficerAndAShooterShootTheHero) {
    Street s(R"J({"template": "opp_officer", "name": "Officer", "position": [6, 0, 6],
                  "overrides": {"ShooterControler.Target": "Player/Feet", "ShooterHealth.Target": "Player",
                                "NavMeshMovementPoints.MovingPoints": "Route"}},
                 {"template": "opp_shooter", "name": "Shooter", "position": [-8, 0, 8],
                  "overrides": {"EnemyShoot.Target": "Player", "ShooterHealth.Target": "Player"}})J");
    s.g.seconds(8);
    // Both guns play the same clip, so the path of the sound event tells who fired. The hero's
    // loss alone could not show that both of them shot.
    int from_officer = 0, from_shooter = 0;
    for (auto& e : s.g.events("sound")) {
        from_officer += e["path"] == "Officer/Hand/Gun" && e["clip"] == "opp_gun_shot";
        from_shooter += e["path"] == "Shooter/Gun" && e["clip"] == "opp_gun_shot";
    }
    EXPECT_GT(from_officer, 0);
    EXPECT_GT(from_shooter, 0);
    EXPECT_LT(s.hero_health().hp, s.hero_health().HP);
}

TEST(OpponentContent, TheHerosKickKnocksAStreetPropAway) {
    Street s(R"J({"template": "opp_prop", "name": "Bin", "position": [0, 0, 0.8]})J");
    s.g.find("Player")->get_component<HeroController>()->onkickbtn();
    s.g.seconds(1);
    auto* bin = s.g.find("Bin")->get_component<engine::Rigidbody>();
    EXPECT_FALSE(bin->is_kinematic());
    EXPECT_GT(glm::distance(s.g.find("Bin")->transform().position(), glm::vec3(0, 0, 0.9f)), 0.2f);
    // The knock must also be heard: at least one sound has to come from the prop itself.
    EXPECT_GE(arena::count(s.g, "sound", "Bin"), 1);
}

}  // namespace
