// The two content pieces of the rescue scene: the carried person that follows the hero, and
// the call that starts a countdown once a mission's intro shot is over.
#include <gtest/gtest.h>

#include "engine/render.h"
#include "engine/transform.h"
#include "testkit/testkit.h"

namespace {

// Takes the objects as comma-separated JSON without the enclosing brackets, which are added here.
std::unique_ptr<testkit::Game> scene(const std::string& objects) {
    return std::make_unique<testkit::Game>(testkit::Game::Files{{"scenes/Main.json", R"({"objects": [)" + objects + "]}"}});
}

// The small tolerance absorbs the rounding that turning an offset by an angle brings in.
bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; }

// The person starts hidden and far from the hero, so a position beside him can only come from the
// component.
const char* carried = R"(
    {"name": "Hero", "position": [1, 0, 2], "rotation": [0, 90, 0]},
    {"name": "Person", "active": false, "position": [50, 50, 50], "components": [
      {"type": "FollowCarrier", "carrier": "Hero", "offset": [0, 1, 0.5]}]})";

TEST(FollowCarrier, IsInTheCarriersArmsFromTheMomentItIsShownAndStaysThereAsHeWalksAndTurns) {
    auto g = scene(carried);
    g->frames(1);
    engine::GameObject* person = g->find("Person");
    engine::Transform& hero = g->find("Hero")->transform();
    // No frame runs between showing the person and the check, so the component must place her on
    // activation. The hero's 90 degree turn takes local +Z to +X, so the offset (0, 1, 0.5)
    // becomes (0.5, 1, 0), and from (1, 0, 2) that gives (1.5, 1, 2).
    person->set_active(true);
    EXPECT_TRUE(near(person->transform().position(), {1.5f, 1, 2})) << "half a unit ahead of him, who faces +X";

    hero.set_position({-3, 0, 4});
    hero.set_euler_angles({0, 180, 0});
    g->frames(1);
    // Turned by 180 degrees, the 0.5 ahead points to -Z: (-3, 0, 4) plus (0, 1, -0.5) is (-3, 1,
    // 3.5).
    EXPECT_TRUE(near(person->transform().position(), {-3, 1, 3.5f}));
    EXPECT_LT(glm::distance(person->transform().forward(), hero.forward()), 1e-4f);
}

TEST(FollowCarrier, WithoutACarrierStaysPutAndSaysSoOnce) {
    auto g = scene(R"({"name": "Person", "position": [5, 0, 5], "components": [{"type": "FollowCarrier"}]})");
    // Several frames are needed to tell a single warning from one repeated every frame.
    g->frames(3);
    EXPECT_TRUE(near(g->find("Person")->transform().position(), {5, 0, 5}));
    size_t warnings = 0;
    for (auto& e : g->events("log")) warnings += e["text"].get<std::string>().find("FollowCarrier on Person: carrier is not set") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

// The controller's operation here starts an effect, which tells whether and when it was called.
std::unique_ptr<testkit::Game> countdown_sign(const std::string& call, float delay) {
    // The particle system does not play on its own, so it plays only once the call has reached it.
    // The sign starts hidden, leaving each test to choose the moment of its first showing.
    return scene(R"(
        {"name": "GameController", "tag": "GameController", "components": [{"type": "ParticleSystem", "play_on_awake": false}]},
        {"name": "Sign", "active": false, "components": [{"type": "ControllerCallOnShow", "call": ")" + call +
                 R"(", "delay": )" + std::to_string(delay) + "}]}");
}

bool called(testkit::Game& g) { return g.find("GameController")->get_component<engine::ParticleSystem>()->is_playing(); }

TEST(ControllerCallOnShow, CallsTheControllerTheDelayAfterItsObjectIsFirstShown) {
    auto g = countdown_sign("ParticleSystem.Play", 2);
    g->seconds(1);
    EXPECT_FALSE(called(*g)) << "not while hidden";
    g->find("Sign")->set_active(true);
    // Together with the next wait this brackets the 2 s delay: no call at 1.9 s after the showing,
    // a call by 2.1 s.
    g->seconds(1.9);
    EXPECT_FALSE(called(*g));
    g->seconds(0.2);
    EXPECT_TRUE(called(*g));

    // Stopped so that a second call would be visible as playing again; the 3 s wait below is
    // longer than the delay.
    g->find("GameController")->get_component<engine::ParticleSystem>()->stop();
    g->find("Sign")->set_active(false);
    g->find("Sign")->set_active(true);
    g->seconds(3);
    EXPECT_FALSE(called(*g)) << "a later showing calls nothing";
}

TEST(ControllerCallOnShow, HiddenBeforeTheDelayIsOverDropsTheCallForGood) {
    auto g = countdown_sign("ParticleSystem.Play", 2);
    g->find("Sign")->set_active(true);
    g->seconds(1);
    g->find("Sign")->set_active(false);  // the hero reached the place before the countdown began
    // Hidden from 1 s to 3 s after the first showing, the sign lets the original 2 s deadline
    // pass. The 3 s after the second showing then rule out a delay that resumes or starts over.
    g->seconds(2);
    g->find("Sign")->set_active(true);
    g->seconds(3);
    EXPECT_FALSE(called(*g));
}

TEST(ControllerCallOnShow, WithNoDelayCallsAtOnceAndAnUnknownOperationIsReported) {
    auto g = countdown_sign("ParticleSystem.Play", 0);
    g->find("Sign")->set_active(true);
    // Checked without running a frame: with a delay of 0 the call happens inside set_active
    // itself.
    EXPECT_TRUE(called(*g));
    // Assigning directly would build the second game while the first still exists, so the first is
    // destroyed beforehand.
    g.reset();

    // The part before the dot names a component, and the controller object here holds only a
    // ParticleSystem, so the lookup fails and is logged.
    g = countdown_sign("RescueController.intial_timesetting", 0);
    g->find("Sign")->set_active(true);
    g->frames(1);
    EXPECT_TRUE(g->logged("ControllerCallOnShow on Sign: cannot call RescueController.intial_timesetting: no RescueController"));
}

}  // namespace
