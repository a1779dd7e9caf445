// Fair blows, with the game's own fighters (templates/hero_Player.json, opp_melee_enemy.json)
// and attack clips: every attack carries its hit box into the victim and back, so a victim
// where the fighters stand to fight is struck on a few physics steps of the window, not on all
// of them, and one beyond the sphere's reach is never struck.
#include <gtest/gtest.h>

#include <set>

#include "arena.h"
#include "engine/ui.h"
#include "hero/Fighter.h"
#include "opponents/FighterEnemy.h"

namespace {

testkit::Game::Files fighters(float distance) {
    const std::string d = std::to_string(distance);
    const std::string objects = std::string(arena::floor_object) + R"J(,
  {"name": "Canvas", "children": [{"name": "Player1Life (1)", "components": [{"type": "Image"}]},
     {"name": "Stick", "components": [{"type": "Joystick"}]}]},
  {"template": "hero_Player", "name": "Player", "position": [0, 0.9, 0],
   "overrides": {"HeroController.joystick": "Canvas/Stick"}},
  {"template": "opp_melee_enemy", "name": "Gangster", "position": [0, 0.9, )J" + d + R"J(], "rotation": [0, 180, 0],
   "overrides": {"FighterEnemy.playerHealth": "Canvas/Player1Life (1)"}})J";
    testkit::Game::Files extra{{"assets/hero.json", arena::source_file("content/assets/hero.json")},
                               {"assets/opponents.json", arena::source_file("content/assets/opponents.json")},
                               {"assets/rigs.json", R"({"avatars": ["PlayerRig0", "PlayerRig1", "PlayerRig2", "PlayerRig3"]})"}};
    for (const char* a : {"hero", "melee_enemy"})
        extra["animators/" + std::string(a) + ".json"] = arena::source_file("content/animators/" + std::string(a) + ".json");
    for (const char* t : {"hero_Player", "opp_melee_enemy"})
        extra["templates/" + std::string(t) + ".json"] = arena::source_file("content/templates/" + std::string(t) + ".json");
    auto files = arena::files(objects, extra);
    files.erase("assets/test.json");
    return files;
}

// Physics steps (one a frame) on which `victim` was struck: its reaction was set off.
size_t struck_steps(const testkit::Game& g, const std::string& victim) {
    std::set<int> frames;
    for (auto& e : arena::events(g, "anim", victim, "ReactionTrigger")) frames.insert(e["f"].get<int>());
    return frames.size();
}

const char* attack_names[] = {"PunchButton1", "PunchButton2", "PunchButton3", "KickButton1", "KickButton2", "KickButton3"};

struct Blow {
    bool hero_strikes;  // the hero's attack on the gangster, or the gangster's on the hero
    int attack;         // 0..5: Punch 1..3, Kick 1..3
    float distance;     // between the two fighters' centres
};

std::string blow_name(const testing::TestParamInfo<Blow>& info) {
    return std::string(info.param.hero_strikes ? "Hero" : "Gangster") + attack_names[info.param.attack] + "At" +
           std::to_string(static_cast<int>(info.param.distance * 10 + 0.5f)) + "dm";
}

// Plays one attack of one fighter on the other, standing still at `distance`, and returns the
// steps on which it struck.
size_t strike(const Blow& b) {
    testkit::Game g(fighters(b.distance), arena::one_step_per_frame);
    auto* gangster = g.find("Gangster")->get_component<FighterEnemy>();
    gangster->attackCheck = false;  // it throws only the attack played here
    g.frames(25);                   // the hero settles on the ground, idle
    engine::Component* attacker = b.hero_strikes ? static_cast<engine::Component*>(g.find("Player")->get_component<Fighter>())
                                                 : gangster;
    attacker->type().find_op(attack_names[b.attack])->call(*attacker, {});
    g.seconds(2.0);  // longer than every window
    return struck_steps(g, b.hero_strikes ? "Gangster" : "Player");
}

std::vector<Blow> every_attack_at(std::initializer_list<float> distances) {
    std::vector<Blow> out;
    for (bool hero : {true, false})
        for (int a = 0; a < 6; ++a)
            for (float d : distances) out.push_back({hero, a, d});
    return out;
}

// From where the fighters stand when they fight: the autopilot closes in to about 1.1 m, and
// the two bodies cannot come closer than their capsules allow (0.7 m).
class FightingDistance : public testing::TestWithParam<Blow> {};

TEST_P(FightingDistance, StrikesOnTwoToFourStepsOfTheWindow) {
    const size_t steps = strike(GetParam());
    EXPECT_GE(steps, 2u);
    EXPECT_LE(steps, 4u);
}

INSTANTIATE_TEST_SUITE_P(EveryAttack, FightingDistance, testing::ValuesIn(every_attack_at({0.8f, 1.1f, 1.3f})), blow_name);

// Still inside the autopilot's striking distance (1.8 m) and the gangster's reach probe (2.8 m),
// but past where a fist or foot and the sphere around it get to.
class OutOfReach : public testing::TestWithParam<Blow> {};

TEST_P(OutOfReach, NeverStrikes) { EXPECT_EQ(strike(GetParam()), 0u); }

INSTANTIATE_TEST_SUITE_P(EveryAttack, OutOfReach, testing::ValuesIn(every_attack_at({1.7f})), blow_name);

// Blows and damage agree: each struck step of an enemy attack takes 0.1 of the hero's bar.
TEST(HitSteps, AGangstersKickTakesATenthOfTheHerosBarPerStepStruck) {
    testkit::Game g(fighters(1.1f), arena::one_step_per_frame);
    g.find("Gangster")->get_component<FighterEnemy>()->attackCheck = false;
    g.frames(25);
    g.find("Gangster")->get_component<FighterEnemy>()->KickButton1();
    g.seconds(2.0);
    const float bar = g.find("Canvas/Player1Life (1)")->get_component<engine::Image>()->fill_amount();
    EXPECT_NEAR(bar, 1.0f - 0.1f * static_cast<float>(struck_steps(g, "Player")), 1e-4f);
    EXPECT_GE(bar, 0.6f - 1e-4f);  // no single attack takes more than 40 %
}

}  // namespace
