// Kicking traffic cars, touch-exploding props and the burnt-colour fade of wrecks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "testkit/testkit.h"
#include "world/Change_Color.h"
#include "world/GenomeCollisionDetector.h"

namespace {

// Idle and the straight kick, enough for the hero's controller to tell kick mode.
const char* kick_animator = R"({
  "parameters": [{"name": "Kick", "type": "int", "default": 0}, {"name": "Speed", "type": "float", "default": 0}],
  "default_state": "Idle",
  "states": [{"name": "Idle", "length": 1, "loop": true},
             {"name": "KB_p_MidKickStraight_R", "length": 1, "loop": true},
             {"name": "KB_p_SideKick_R", "length": 1, "loop": true}]
})";

// The two blasts get different clip names, so a test can tell a prop's explosion from a car's by
// sound alone.
const char* effects_assets = R"({"clips": {"boom": 1, "carboom": 1.5}})";

// The tag and the body sit on the root, the collider three levels down (Model, Body, Chassis),
// which is the depth the kick looks for. With its centre at z 5 and a size of 2 by 1 by 4, the
// chassis covers z 3 to 7 and one unit to each side of `x`.
std::string car(const std::string& name, float x, const std::string& tag = "TrafficCar") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + R"(, 0.5, 5],
      "components": [{"type": "Rigidbody", "mass": 1000, "use_gravity": false}],
      "children": [{"name": "Model", "children": [{"name": "Body", "children": [
        {"name": "Chassis", "components": [{"type": "Collider", "size": [2, 1, 4]}]}]}]}]})";
}

// The hero faces +z with the kick detector on its foot; cars stand 5 ahead.
std::map<std::string, std::string> street(const std::string& extra_objects = "") {
    // The hero starts at z -10, so the foot is well clear of the cars until a test moves him. Car1
    // and Car2 are 10 apart and 2 wide, so the foot meets one at a time. `extra_objects` is pasted
    // straight after the last car and must therefore begin with a comma.
    return {{"assets/effects.json", effects_assets},
            {"animators/kick_hero.json", kick_animator},
            {"templates/PropBoom.json", R"({"components": [{"type": "ParticleSystem"}]})"},
            {"templates/CarBoom.json", R"({"components": [{"type": "ParticleSystem"}]})"},
            {"scenes/Main.json", R"({"objects": [
              {"name": "GameController", "tag": "GameController", "components": [{"type": "Explosion_G_Controllers",
                "explosionparticles": ["PropBoom", "CarBoom"], "explosion": "boom", "explosioncar": "carboom"}]},
              {"name": "Camera", "tag": "MainCamera", "components": [{"type": "AudioSource"}]},
              {"name": "Hero", "tag": "Player", "position": [0, 0, -10],
               "components": [{"type": "Animator", "controller": "kick_hero"}, {"type": "HeroController"}],
               "children": [{"name": "Foot", "position": [0, 0.5, 0.8],
                 "components": [{"type": "Collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}, {"type": "Kickcollidercontrols"}]}]},
              )" + car("Car1", 0) + "," + car("Car2", 10) + extra_objects + "]}"}};
}

// Call pose() before kick_at(): the kick counts only if the hero's controller has already seen the
// straight kick playing, and pose() spends the frame that takes.
struct Street {
    explicit Street(const std::string& extra = "") : g(street(extra)) { g.frames(2); }
    testkit::Game g;
    void pose(const char* state) {
        g.find("Hero")->get_component<engine::Animator>()->play(state);
        g.frames(1);  // the controller refreshes kick mode after the frame's updates
    }
    // Puts the foot into the car standing at x.
    void kick_at(float x) {
        // The foot is 0.8 ahead of the hero, so it lands at z 3.3 and covers 3.15 to 3.45, just
        // inside the chassis that begins at z 3.
        g.find("Hero")->transform().set_position({x, 0, 2.5f});
        g.frames(2);
    }
    // Relies on find() returning inactive objects too, since tests ask for a car after it was
    // hidden.
    bool active(const char* name) { return g.find(name)->active_self(); }
    glm::vec3 velocity(const char* name) { return g.find(name)->get_component<engine::Rigidbody>()->velocity(); }
    size_t sounds(const std::string& clip) {
        size_t n = 0;
        // Only sounds played from the camera's audio source count; the same clip from another
        // object would leave the total unchanged.
        for (auto& e : g.events("sound")) n += e["clip"] == clip && e["path"] == "Camera";
        return n;
    }
};

TEST(CarKick, AStraightKickThrowsTheCarWithEffectAndSoundAndHidesItTwoSecondsLater) {
    Street s;
    s.pose("KB_p_MidKickStraight_R");
    s.kick_at(0);
    EXPECT_NEAR(glm::distance(s.velocity("Car1"), glm::vec3(0, 0, 20)), 0.0f, 0.5f) << "20000 along the hero's forward on 1000 kg";
    const auto spawns = s.g.events("spawn");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]["path"], "CarBoom(Clone)");
    EXPECT_EQ(s.sounds("carboom"), 1u);
    EXPECT_EQ(s.sounds("boom"), 0u);
    // The two frames of kick_at() come on top of this, so the check falls shortly before the 2 s
    // mark and the next one, 0.15 s later, shortly after it.
    s.g.seconds(1.9);
    EXPECT_TRUE(s.active("Car1"));
    s.g.seconds(0.15);
    EXPECT_FALSE(s.active("Car1"));
}

// The delayed removal hides whichever car was kicked last when it falls due, not the car that
// scheduled it. With kicks at about 0 s and 1 s, the removals come at about 2 s and 3 s, and both
// hit Car2.
TEST(CarKick, TwoCarsKickedWithinTwoSecondsHideTheSecondTwiceAndTheFirstStays) {
    Street s;
    s.pose("KB_p_MidKickStraight_R");
    s.kick_at(0);
    s.g.seconds(1);
    s.kick_at(10);
    s.g.seconds(1.05);  // the first kick's removal falls due: it hides the car kicked last
    EXPECT_FALSE(s.active("Car2"));
    EXPECT_TRUE(s.active("Car1"));
    // Now the second removal has run as well, so Car1 is not merely waiting for its turn.
    s.g.seconds(2);
    EXPECT_TRUE(s.active("Car1"));
    EXPECT_EQ(s.sounds("carboom"), 2u);
}

TEST(CarKick, OutsideTheStraightKickNothingHappens) {
    for (const char* state : {"Idle", "KB_p_SideKick_R"}) {
        SCOPED_TRACE(state);
        Street s;
        s.pose(state);
        s.kick_at(0);
        // Waits past the 2 s removal, so a kick that was wrongly accepted would show as a hidden
        // car.
        s.g.seconds(3);
        EXPECT_TRUE(s.active("Car1"));
        EXPECT_EQ(s.velocity("Car1"), glm::vec3(0));
        EXPECT_TRUE(s.g.events("spawn").empty());
        EXPECT_EQ(s.sounds("carboom"), 0u);
    }
}

TEST(CarKick, OnlyAVolumeThreeLevelsBelowATrafficCarCounts) {
    // Each extra car fails one condition: Shallow has the tag but its collider is only one level
    // down, and Van has the right depth but not the tag.
    Street s(R"(,
      {"name": "Shallow", "tag": "TrafficCar", "position": [20, 0.5, 5], "components": [{"type": "Rigidbody", "use_gravity": false}],
       "children": [{"name": "Chassis", "components": [{"type": "Collider", "size": [2, 1, 4]}]}]},
      )" + car("Van", 30, "Untagged"));
    s.pose("KB_p_MidKickStraight_R");
    s.kick_at(20);
    s.kick_at(30);
    s.g.seconds(2.5);
    EXPECT_TRUE(s.active("Shallow"));
    EXPECT_TRUE(s.active("Van"));
    EXPECT_TRUE(s.g.events("spawn").empty());
}

// A prop at the origin, the hero's body beside it, and a thug's body.
std::string prop_objects() {
    // The group stands at z 20, away from the cars and the hero, with both bodies 5 to the side of
    // the prop so that nothing touches before bump(). The text starts with a comma because
    // street() appends it to its object list.
    return R"(,
      {"name": "Hydrant", "position": [0, 0, 20], "components": [{"type": "Collider"}, {"type": "GenomeCollisionDetector"}]},
      {"name": "Runner", "tag": "Player", "position": [5, 0, 20], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider"}]},
      {"name": "Thug", "tag": "Enemy", "position": [-5, 0, 20], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider"}]})";
}

// Makes one separate touch: the body jumps to a tenth of `from_x` (5 becomes 0.5, against the
// prop), stays two frames, then returns. The last two frames let the contact end, so another
// bump() counts as a new touch.
void bump(Street& s, const char* who, float from_x) {
    auto* body = s.g.find(who)->get_component<engine::Rigidbody>();
    s.g.find(who)->transform().set_position({from_x * 0.1f, 0, 20});
    s.g.frames(2);
    s.g.find(who)->transform().set_position({from_x, 0, 20});
    // The collision may have pushed the body; without this it would drift away from its resting
    // place.
    body->set_velocity(glm::vec3(0));
    s.g.frames(2);
}

TEST(TouchProp, TheHerosTouchExplodesThePropAndHidesItHalfASecondLater) {
    Street s(prop_objects());
    // The thug goes first, while the trace has no spawns yet, so the single spawn counted later
    // belongs to the runner.
    bump(s, "Thug", -5);
    EXPECT_TRUE(s.g.events("spawn").empty()) << "others do not set it off";
    bump(s, "Runner", 5);
    const auto spawns = s.g.events("spawn");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]["path"], "PropBoom(Clone)");
    EXPECT_EQ(s.sounds("boom"), 1u);
    s.g.seconds(0.35);  // the touch came a few frames into the bump
    EXPECT_TRUE(s.active("Hydrant"));
    s.g.seconds(0.2);
    EXPECT_FALSE(s.active("Hydrant"));
}

TEST(TouchProp, TouchedTwiceWithinItsGraceTimeItExplodesTwice) {
    Street s(prop_objects());
    bump(s, "Runner", 5);
    bump(s, "Runner", 5);
    EXPECT_EQ(s.g.events("spawn").size(), 2u);
    EXPECT_EQ(s.sounds("boom"), 2u);
    // The first touch's hiding has fallen due by now, while the second, four frames behind it, is
    // still pending. That gap is what the last check reads, so a longer wait here would break it.
    s.g.seconds(0.45);
    EXPECT_FALSE(s.active("Hydrant"));
    EXPECT_TRUE(s.g.find("Hydrant")->get_component<GenomeCollisionDetector>()->is_invoking("offthis_obj"))
        << "the second touch scheduled its own hiding";
}

TEST(TouchProp, WithoutTheEffectsControllerTheTouchIsReported) {
    // The runner already overlaps the prop at the start, so no bump() is needed to cause the
    // touch.
    testkit::Game g({{"scenes/Main.json", R"({"objects": [
      {"name": "Hydrant", "components": [{"type": "Collider"}, {"type": "GenomeCollisionDetector"}]},
      {"name": "Runner", "tag": "Player", "position": [0.5, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "Collider"}]}
    ]})"}});
    g.frames(5);
    EXPECT_TRUE(g.logged("no \"GameController\" object with Explosion_G_Controllers"));
    EXPECT_TRUE(g.find("Hydrant")->active_self());
}

// A wreck whose second material is tinted, beside a car sharing that material.
std::map<std::string, std::string> wrecks() {
    // Once and Twice are identical, so their colours can be compared directly. Broken has a single
    // material but asks for index 3, which is the case that must be reported.
    return {{"assets/paint.json", R"({"materials": {"Glass": {}, "Paint": {"color": [1, 0.8, 0.6, 1]}}})"},
            {"scenes/Main.json", R"({"objects": [
              {"name": "Once", "components": [{"type": "MeshRenderer", "materials": ["Glass", "Paint"]},
                {"type": "Change_Color", "materialIndex": 1, "DestroyedColor": [0.1, 0.1, 0.1, 1]}]},
              {"name": "Twice", "components": [{"type": "MeshRenderer", "materials": ["Glass", "Paint"]},
                {"type": "Change_Color", "materialIndex": 1, "DestroyedColor": [0.1, 0.1, 0.1, 1]}]},
              {"name": "Neighbour", "components": [{"type": "MeshRenderer", "materials": ["Paint"]}]},
              {"name": "Broken", "components": [{"type": "MeshRenderer", "materials": ["Paint"]},
                {"type": "Change_Color", "materialIndex": 3, "isDestroy": true}]}
            ]})"}};
}

engine::Color paint(testkit::Game& g, const char* name, int index) {
    return g.find(name)->get_component<engine::Renderer>()->materials[index]->color;
}

TEST(BurntColour, ItCreepsTowardsTheBurntColourInBurstsAndNeverOvershoots) {
    testkit::Game g(wrecks());
    g.frames(10);
    EXPECT_EQ(paint(g, "Once", 1).r, 1.0f) << "idle until set";
    g.find("Once")->get_component<Change_Color>()->Set_Destroyed_Color();
    // The largest share seen near odd seconds, where the wave peaks, and near even seconds, where
    // it is close to zero. At the peak a step from red 1.0 covers 0.125 of the 0.9 left and gives
    // 0.8875.
    float fastest_near_odd = 0, fastest_near_even = 0;
    float r = paint(g, "Once", 1).r;
    for (int i = 0; i < 600; ++i) {
        g.frames(1);
        const engine::Color c = paint(g, "Once", 1);
        ASSERT_LE(c.r, r) << "never returns";
        ASSERT_GE(c.r, 0.1f) << "never overshoots";
        ASSERT_GE(c.b, 0.1f);
        // Share of the remaining way covered this frame: t x 0.125 with t the clock's triangle wave.
        const float share = (r - c.r) / (r - 0.1f);
        // The wave repeats every 2 s of game time. Within 0.05 s of an even second t is below
        // 0.05, so the share stays under 0.05 x 0.125 = 0.00625, which fits the 0.01 limit below.
        const double phase = std::fmod(engine::time::game_time(), 2.0);
        if (std::abs(phase - 1.0) < 0.05) fastest_near_odd = std::max(fastest_near_odd, share);
        if (phase < 0.05 || phase > 1.95) fastest_near_even = std::max(fastest_near_even, share);
        r = c.r;
    }
    EXPECT_NEAR(fastest_near_odd, 0.125f, 0.01f);
    EXPECT_LT(fastest_near_even, 0.01f);
    EXPECT_NEAR(r, 0.1f, 1e-3f) << "ten seconds of bursts get there";
}

TEST(BurntColour, SettingItTwiceIsTheSameAsOnceAndOtherCarsKeepTheirPaint) {
    testkit::Game g(wrecks());
    g.frames(1);
    g.find("Once")->get_component<Change_Color>()->Set_Destroyed_Color();
    g.find("Twice")->get_component<Change_Color>()->Set_Destroyed_Color();
    g.frames(30);
    // The repeat comes in the middle of the fade. Both wrecks have then faded for the same 90
    // frames, and the exact comparison below fails if the second call restarts or speeds up the
    // fade.
    g.find("Twice")->get_component<Change_Color>()->Set_Destroyed_Color();
    g.frames(60);
    EXPECT_EQ(paint(g, "Once", 1), paint(g, "Twice", 1));
    EXPECT_LT(paint(g, "Once", 1).r, 0.9f);
    // Neighbour uses the same "Paint" asset, so its unchanged colour shows that the fade tints a
    // wreck's own copy of the material.
    EXPECT_EQ(paint(g, "Neighbour", 0), (engine::Color{1, 0.8f, 0.6f, 1}));
    EXPECT_EQ(paint(g, "Once", 0), (engine::Color{1, 1, 1, 1})) << "only its own material index";
}

TEST(BurntColour, AMissingMaterialIsReported) {
    testkit::Game g(wrecks());
    g.frames(3);
    EXPECT_TRUE(g.logged("Change_Color on Broken: no material 3 on its renderer"));
}

}  // namespace
