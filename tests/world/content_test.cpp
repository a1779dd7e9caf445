// The world's own content: the traffic car, its explosion, the wreck and the effect templates.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "testkit/testkit.h"

namespace {

// Hides the testkit function of the same name within this file, so paths here are relative to the
// content folder.
std::string source_file(const std::string& relative) { return testkit::source_file("content/" + relative); }

// The order matters: the kick test fills its debris list in this order and takes index 2 as the
// roof.
const char* car_parts[] = {"Hood", "Trunk", "Roof", "Door_L", "Door_R"};

// The world's templates and assets with a street: ground, the effects controller, a kicking hero,
// a traffic car and a wreck.
testkit::Game::Files street() {
    // Settings, world assets and templates are the real files, so a change to them can fail these
    // tests. Only the scene and a two-state animator for the hero are written here.
    testkit::Game::Files files{
        {"settings.json", source_file("settings.json")},
        {"assets/world.json", source_file("assets/world.json")},
        {"animators/kick_hero.json", R"({"parameters": [{"name": "Speed", "type": "float", "default": 0}], "default_state": "Idle",
            "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "KB_p_MidKickStraight_R", "length": 1, "loop": true}]})"},
        {"scenes/Main.json", R"({"objects": [
          {"name": "Ground", "static": true, "layer": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "Collider", "size": [400, 1, 400]}]},
          {"name": "GameController", "tag": "GameController", "components": [{"type": "Explosion_G_Controllers",
            "explosionparticles": ["world_explosion_prop", "world_explosion_car"],
            "explosion": "world_explosion", "explosioncar": "world_car_explosion"}]},
          {"name": "Camera", "tag": "MainCamera", "components": [{"type": "AudioSource"}]},
          {"name": "Hero", "tag": "Player", "layer": "Player", "position": [0, 0, -10],
           "components": [{"type": "Animator", "controller": "kick_hero"}, {"type": "HeroController"}],
           "children": [{"name": "Foot", "layer": "Player", "position": [0, 0.5, 0.8],
             "components": [{"type": "Collider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}, {"type": "Kickcollidercontrols"}]}]},
          {"template": "world_traffic_car", "name": "Car", "position": [0, 0, 5]},
          {"template": "world_car_wreck", "name": "Wreck", "position": [20, 0, 0]}
        ]})"}};
    // The scene places the first two by name, and the explosions are spawned during play, so each
    // must be present under templates/ with its own name.
    for (const char* t : {"world_traffic_car", "world_car_wreck", "world_explosion_car", "world_explosion_prop"})
        files[std::string("templates/") + t + ".json"] = source_file(std::string("templates/") + t + ".json");
    return files;
}

TEST(WorldContent, ATrafficCarRestsOnTheGroundWithItsPartsInPlace) {
    testkit::Game g(street());
    g.seconds(3);
    auto* car = g.find("Car");
    EXPECT_NEAR(car->transform().position().y, -0.2f, 0.05f) << "the chassis stands on the ground";
    EXPECT_LT(glm::length(car->get_component<engine::Rigidbody>()->velocity()), 0.05f) << "its own parts do not jostle it";
    EXPECT_NEAR(car->transform().position().z, 5.0f, 0.05f);
    for (const char* part : car_parts) EXPECT_TRUE(car->find_child(std::string("Model/Body/") + part)->active_self()) << part;
}

TEST(WorldContent, AKickedCarFliesAndItsPartsBreakOffAsDebrisThatFallsAndGoes) {
    testkit::Game g(street());
    // Lets the car settle on the ground first, so the speed measured later comes from the kick.
    g.seconds(1);
    g.find("Hero")->get_component<engine::Animator>()->play("KB_p_MidKickStraight_R");
    // The controller needs this frame to notice the kick state before the foot arrives.
    g.frames(1);
    // Puts the foot, 0.8 ahead of the hero, at z 3.6 in front of the car standing at z 5.
    g.find("Hero")->transform().set_position({0, 0, 2.8f});
    g.seconds(0.3);  // the kick, and the blast 0.1 s after it
    auto* car = g.find("Car");
    EXPECT_GT(car->get_component<engine::Rigidbody>()->velocity().z, 10.0f);
    // An ObjectRef turns false once its object is removed, which the last check relies on; a plain
    // pointer would be left dangling.
    std::vector<engine::ObjectRef> debris;
    for (const char* part : car_parts) {
        SCOPED_TRACE(part);
        EXPECT_FALSE(car->find_child(std::string("Model/Body/") + part)->active_self());
        engine::GameObject* copy = g.find(std::string(part) + "(Clone)");
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->get_component<engine::Rigidbody>()->is_kinematic());
        debris.emplace_back(copy);
    }
    EXPECT_GT(glm::length(debris[2]->get_component<engine::Rigidbody>()->angular_velocity()), 0.1f) << "the roof tumbles";
    // Brings the time since the kick to about 2.1 s, just past the hiding of the car but well
    // before the debris goes.
    g.seconds(1.8);
    EXPECT_FALSE(g.find("Car")->active_self()) << "hidden 2 s after the kick";
    g.seconds(1);
    EXPECT_LT(debris[2]->transform().position().y, 0.3f) << "the roof has come down on the ground";
    // The total is now about 5.3 s. The blast came 0.1 s after the kick, so its debris is due to
    // go at about 5.1 s.
    g.seconds(2.2);
    for (auto& d : debris) EXPECT_FALSE(d) << "debris goes 5 s after the blast";
}

TEST(WorldContent, TheWreckBurnsTowardsItsBurntColour) {
    testkit::Game g(street());
    // Taken by value, so it keeps the first colour while the material changes.
    const engine::Color start = g.find("Wreck")->get_component<engine::Renderer>()->materials[0]->color;
    // No call sets the fade off here, so the wreck's template has to start it by itself.
    g.seconds(6);
    const engine::Color now = g.find("Wreck")->get_component<engine::Renderer>()->materials[0]->color;
    EXPECT_LT(now.r, start.r - 0.2f);
    EXPECT_GE(now.r, 0.08f);
}

}  // namespace
