// Fair blows, with the game's own fighters (templates/hero_Player.json, opp_melee_enemy.json,
// opp_street_enemy.json) and attack clips: every attack carries its hit box into the victim and
// back, so a victim where the fighters stand to fight is struck on a few physics steps of the
// window, not on all of them, and one beyond the reach is never struck.
#include <gtest/gtest.h>

#include <set>

#include "arena.h"
#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "hero/Fighter.h"
#include "hero/HealthManager.h"
#include "hero/HeroController.h"
#include "opponents/FighterEnemy.h"

namespace {

// A floor, the canvas the hero's controls need, and `fighters`, with the game's own assets and
// the named animators and templates.
testkit::Game::Files fight(const std::string& fighters, std::initializer_list<const char*> animators,
                           std::initializer_list<const char*> templates) {
    const std::string objects = std::string(arena::floor_object) + R"J(,
  {"name": "Canvas", "children": [{"name": "Player1Life (1)", "components": [{"type": "Image"}]},
     {"name": "Stick", "components": [{"type": "Joystick"}]}]},
  {"template": "hero_Player", "name": "Player", "position": [0, 0.9, 0],
   "overrides": {"HeroController.joystick": "Canvas/Stick"}},
  )J" + fighters;
    testkit::Game::Files extra{{"assets/hero.json", arena::source_file("content/assets/hero.json")},
                               {"assets/opponents.json", arena::source_file("content/assets/opponents.json")},
                               {"assets/rigs.json", R"({"avatars": ["PlayerRig0", "PlayerRig1", "PlayerRig2", "PlayerRig3"]})"}};
    for (const char* a : animators)
        extra["animators/" + std::string(a) + ".json"] = arena::source_file("content/animators/" + std::string(a) + ".json");
    for (const char* t : templates)
        extra["templates/" + std::string(t) + ".json"] = arena::source_file("content/templates/" + std::string(t) + ".json");
    auto files = arena::files(objects, extra);
    files.erase("assets/test.json");
    return files;
}

testkit::Game::Files fighters(float distance) {
    return fight(R"J({"template": "opp_melee_enemy", "name": "Gangster", "position": [0, 0.9, )J" + std::to_string(distance) +
                     R"J(], "rotation": [0, 180, 0], "overrides": {"FighterEnemy.playerHealth": "Canvas/Player1Life (1)"}})J",
                 {"hero", "melee_enemy"}, {"hero_Player", "opp_melee_enemy"});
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

// ---- street fights: the controller's punch and kick, and the street enemy's fists ----

// The hero and a street enemy `distance` apart, facing each other. The enemy's own decisions are
// off: a test throws its punches.
testkit::Game::Files street(float distance) {
    return fight(R"J({"template": "opp_street_enemy", "name": "Thug", "position": [0, 0, )J" + std::to_string(distance) +
                     R"J(], "rotation": [0, 180, 0], "overrides": {"FightingPed.enabled": false, "NavMeshMovementPoints.enabled": false}})J",
                 {"hero", "street_enemy"}, {"hero_Player", "opp_street_enemy"});
}

bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    const glm::vec3 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
    return lo.x < hi.x && lo.y < hi.y && lo.z < hi.z;
}

struct StreetBlow {
    bool hero_strikes;  // the hero's controller punch or kick, or the street enemy's punch
    int number;         // hero: 1, 2 punch (jab, hook), 3, 4 kick (mid, side); enemy: punch 1..3
    float distance;
};

std::string street_blow_name(const testing::TestParamInfo<StreetBlow>& info) {
    static const char* hero[] = {"", "Jab", "Hook", "MidKick", "SideKick"};
    const StreetBlow& b = info.param;
    return (b.hero_strikes ? std::string("Hero") + hero[b.number] : "ThugPunch" + std::to_string(b.number)) + "At" +
           std::to_string(static_cast<int>(b.distance * 10 + 0.5f)) + "dm";
}

struct StreetOutcome {
    size_t steps = 0;  // physics steps on which a switched-on hit volume overlaps the victim's
    int hit_points = 0;  // the victim's hit points the blow took
};

StreetOutcome street_strike(const StreetBlow& b) {
    testkit::Game g(street(b.distance), arena::one_step_per_frame);
    g.frames(25);  // the hero settles on the ground, idle
    const std::string attacker = b.hero_strikes ? "Player" : "Thug", victim = b.hero_strikes ? "Thug" : "Player";
    std::vector<engine::Collider*> volumes;
    auto* anim = g.find(attacker)->get_component<engine::Animator>();
    if (b.hero_strikes) {
        auto* controller = g.find("Player")->get_component<HeroController>();
        const bool punch = b.number <= 2;
        punch ? controller->onpunchbtn() : controller->onkickbtn();
        anim->set_int(punch ? "Punch" : "Kick", punch ? b.number : b.number - 2);  // the button's pick, made here
        for (size_t i = punch ? 1 : 0; i < controller->p_hitcol.size(); i += 2)
            volumes.push_back(controller->p_hitcol[i]->get_component<engine::Collider>());
    } else {
        // The punch as the street enemy throws it: "hitnumber" for 0.4 s, both fists on for 1.5 s.
        anim->set_int("hitnumber", b.number);
        for (const char* fist : {"Thug/FistL", "Thug/FistR"}) {
            volumes.push_back(g.find(fist)->get_component<engine::Collider>());
            volumes.back()->set_enabled(true);
        }
    }
    auto* hurt = g.find(victim + "/HitVolume")->get_component<engine::Collider>();
    auto* health = g.find(victim)->get_component<HealthManager>();
    const int before = health->hp;
    StreetOutcome out;
    for (int f = 0; f < 100; ++f) {  // 2 s, longer than every blow
        if (!b.hero_strikes && f == 20) anim->set_int("hitnumber", 0);
        g.frames(1);
        bool touching = false;
        for (auto* v : volumes) touching = touching || (v->enabled() && overlap(v->bounds(), hurt->bounds()));
        out.steps += touching;
    }
    out.hit_points = before - health->hp;
    return out;
}

std::vector<StreetBlow> every_street_blow_at(std::initializer_list<float> hero, std::initializer_list<float> thug) {
    std::vector<StreetBlow> out;
    for (int n = 1; n <= 4; ++n)
        for (float d : hero) out.push_back({true, n, d});
    for (int n = 1; n <= 3; ++n)
        for (float d : thug) out.push_back({false, n, d});
    return out;
}

// The autopilot strikes from about 1.1 m; a street enemy stops 2 m from the hero and punches
// from there or from wherever the hero has come closer.
class StreetReach : public testing::TestWithParam<StreetBlow> {};

TEST_P(StreetReach, TouchesOnTwoToFourStepsAndTakesOneHitPoint) {
    const StreetOutcome o = street_strike(GetParam());
    EXPECT_GE(o.steps, 2u);
    EXPECT_LE(o.steps, 4u);
    EXPECT_EQ(o.hit_points, 1);  // the victim's hit volume takes one hit per blow
}

INSTANTIATE_TEST_SUITE_P(EveryBlow, StreetReach, testing::ValuesIn(every_street_blow_at({1.1f, 1.3f}, {1.1f, 1.5f, 2.0f})),
                         street_blow_name);

// Inside the autopilot's striking distance, or just past where a street enemy stops.
class StreetOutOfReach : public testing::TestWithParam<StreetBlow> {};

TEST_P(StreetOutOfReach, NeverTouches) {
    const StreetOutcome o = street_strike(GetParam());
    EXPECT_EQ(o.steps, 0u);
    EXPECT_EQ(o.hit_points, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryBlow, StreetOutOfReach, testing::ValuesIn(every_street_blow_at({1.7f}, {2.4f})), street_blow_name);

}  // namespace
