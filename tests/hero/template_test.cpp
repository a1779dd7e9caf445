// The hero as the game's content builds it (templates/hero_Player.json) in a small street:
// the attack buttons and the controller's blows reach opponents, never the hero itself.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "fixtures.h"
#include "hero/Fighter.h"
#include "hero/HealthManager.h"
#include "hero/HeroController.h"
#include "hero/HeroFlight.h"
#include "opponents/FighterEnemy.h"

namespace {

// The street is a bare comma-separated list of objects that herotest::files turns into a game. The
// overrides point the template's references at this street's own Canvas objects. The Thug stands
// 0.7 ahead of the hero on z, within reach of a punch, while the Boss is parked at z = 40 until a
// test moves it. The Boss's FighterEnemy is disabled, yet its enemyHealthAmount still drops when
// blows land, which the attack button test relies on.
const char* street = R"({"name": "Ground", "static": true, "position": [0, -0.5, 0], "components": [{"type": "Collider", "size": [60, 1, 60]}]},
  {"name": "Canvas", "children": [{"name": "Stick", "components": [{"type": "Joystick"}]},
     {"name": "Stamina", "components": [{"type": "Image"}]}, {"name": "StaminaText", "active": false},
     {"name": "Transform", "components": [{"type": "Image", "fill_amount": 0}]}, {"name": "TransformBtn"},
     {"name": "ThugBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
     {"name": "BossBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
  {"template": "hero_Player", "name": "Player", "position": [0, 0.9, 0], "overrides": {
     "HeroController.joystick": "Canvas/Stick", "Stamina_Controls.player_stamina": "Canvas/Stamina",
     "Stamina_Controls.staminatext": "Canvas/StaminaText", "RuriTransformManager_AR.player_transformbar": "Canvas/Transform",
     "RuriTransformManager_AR.transformbtn": "Canvas/TransformBtn"}},
  {"name": "Thug", "tag": "Enemy", "position": [0, 0.9, 0.7], "components": [
     {"type": "HealthManager", "HealthBar": "Canvas/ThugBar/Fill", "EnemyTag": "Hit", "HP": 5}],
   "children": [{"name": "Volume", "components": [{"type": "Collider", "size": [1.2, 1.8, 0.4], "is_trigger": true},
                                                  {"type": "HitBoxEnemy", "parentobj": "Thug"}]},
                {"name": "Hittransform", "position": [0, 0, 0]}]},
  {"name": "Boss", "tag": "Enemy", "position": [0, 0.9, 40], "components": [{"type": "Animator", "controller": "melee_enemy"},
     {"type": "FighterEnemy", "enabled": false, "enemyHealth": "Canvas/BossBar/Fill"}],
   "children": [{"name": "Head", "layer": "Head", "position": [0, 0.45, 0], "components": [{"type": "Collider", "size": [1.0, 0.4, 0.4], "is_trigger": true}]},
                {"name": "Torso", "layer": "Body", "position": [0, 0, 0], "components": [{"type": "Collider", "size": [1.0, 0.8, 0.4], "is_trigger": true}]}]})";

struct Street {
    // Template, animator and assets are read from the content folder, so an edit to that content
    // can change what these tests see. The rigs file is written inline and just names four
    // avatars.
    Street()
        : g(herotest::files(street, {{"templates/hero_Player.json", herotest::source_file("content/templates/hero_Player.json")},
                                     {"animators/hero.json", herotest::source_file("content/animators/hero.json")},
                                     {"assets/hero.json", herotest::source_file("content/assets/hero.json")},
                                     {"assets/rigs.json", R"({"avatars": ["PlayerRig0", "PlayerRig1", "PlayerRig2", "PlayerRig3"]})"}})) {
        g.frames(30);  // settled on the ground
    }
    engine::GameObject& hero() { return *g.find("Player"); }
    testkit::Game g;
};

TEST(HeroContent, TheControllersPunchHurtsTheEnemyInFrontAndNotTheHero) {
    Street s;
    ASSERT_TRUE(s.g.find("Player/Body0")->active_self());  // the chosen character
    s.hero().get_component<HeroController>()->onpunchbtn();
    s.g.seconds(1.0);
    // 5 - 1 = 4. The second simulated is shorter than the lockout, so a value of 3 would mean that
    // one press had hurt the Thug twice.
    EXPECT_EQ(s.g.find("Thug")->get_component<HealthManager>()->hp, 4);  // one blow per 1.5 s lockout
    EXPECT_EQ(s.hero().get_component<HealthManager>()->hp, 10);
    EXPECT_FALSE(s.g.logged("HitBoxEnemy"));
}

// The punch carries the fist into the enemy a metre in front and back: a few blows, not one a step.
TEST(HeroContent, TheAttackButtonsReachAMeleeEnemyInFront) {
    Street s;
    // With the Thug switched off, nothing stands between the hero and the Boss about to be placed
    // there.
    s.g.find("Thug")->set_active(false);
    // Offset from where the hero settled rather than from the origin, so the distance is 1 along
    // +z whatever the landing did.
    s.g.find("Boss")->transform().set_position(s.hero().transform().position() + glm::vec3(0, 0, 1.0f));
    s.g.frames(2);
    s.hero().get_component<Fighter>()->PunchButton1();
    s.g.seconds(1.0);
    const float punched = s.g.find("Boss")->get_component<FighterEnemy>()->enemyHealthAmount;
    // The two bounds allow two to four blows of 0.15: the amount must lie between 1 - 0.6 = 0.4
    // and 1 - 0.3 = 0.7. A blow counted on each step of contact would fall below the lower one.
    EXPECT_LE(punched, 1.0f - 2 * 0.15f + 1e-4f);
    EXPECT_GE(punched, 1.0f - 4 * 0.15f - 1e-4f);
    s.g.seconds(1.0);
    s.hero().get_component<Fighter>()->KickButton1();
    // Read after the button call but before time advances, so the check below needs the kick to
    // land during the simulated second.
    const float before = s.g.find("Boss")->get_component<FighterEnemy>()->enemyHealthAmount;
    s.g.seconds(1.0);
    EXPECT_LT(s.g.find("Boss")->get_component<FighterEnemy>()->enemyHealthAmount, before);
}

TEST(HeroContent, TheHeroFliesOnAFlyButtonTapAndWalksWithTheStick) {
    Street s;
    s.g.find("Thug")->set_active(false);
    auto* flight = s.hero().get_component<HeroFlight>();
    flight->flybtndown();
    // The frame between press and release is needed: a release before the next frame would cancel
    // the requested toggle and the hero would stay on the ground.
    s.g.frames(1);
    flight->flybtnup();
    s.g.seconds(2.5);
    EXPECT_TRUE(flight->flying());
    EXPECT_GT(s.hero().transform().position().y, 2.5f);
    // Setting the request directly toggles the flight off without pressing the button, so no new
    // stamina drain starts.
    flight->flybtn = true;
    s.g.seconds(2.0);
    // 0.9 is the height at which the street places the hero, so this checks that the hero is back
    // on the ground before the walking part begins.
    EXPECT_NEAR(s.hero().transform().position().y, 0.9f, 0.1f);
    s.g.rt().input_state().joystick = {0, 1};
    s.g.seconds(1.0);
    // The hero was placed at z = 0, and the stick's (0, 1) drives it along +z, so this is the
    // distance walked.
    EXPECT_GT(s.hero().transform().position().z, 2.0f);
    EXPECT_TRUE(s.g.find("Player/Feet")->get_component<engine::AudioSource>()->is_playing());
}

}  // namespace
