// Animators on scene objects: parameters take effect when controllers evaluate, events call
// operations, entries are traced.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "testkit/testkit.h"

namespace {

// Counts the calls an animation event makes. Registering Step by name in reflect is what lets the
// controller's "operation": "Step" reach it.
class Footsteps : public engine::Component {
public:
    int steps = 0;
    void Step() { ++steps; }
    static void reflect(engine::TypeBuilder<Footsteps>& t) { t.op("Step", &Footsteps::Step); }
};
BRAWL_COMPONENT(Footsteps)

const char* controller = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Speed", "type": "float"}],
  "default_state": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go", "mode": "set"}]}]},
    {"name": "Walk", "tag": "Moving", "length": 0.5, "loop": true, "events": [{"time": 0.5, "operation": "Step"}]}
  ]})";

TEST(Animator, ATriggerTakesEffectWhenControllersEvaluateAndEventsCallOperations) {
    testkit::Game g({{"animators/walker.json", controller},
                     {"scenes/Main.json", R"({"objects": [{"name": "Man", "components": [
                        {"type": "Animator", "controller": "walker"}, {"type": "Footsteps"}]}]})"}});
    // The first frame enters the default state, which accounts for the first of the two "state"
    // events below.
    g.frames(1);
    auto* anim = g.find("Man")->get_component<engine::Animator>();
    EXPECT_TRUE(anim->current_state_info().is_name("Idle"));
    anim->set_trigger("Go");
    EXPECT_TRUE(anim->current_state_info().is_name("Idle"));  // not before the evaluation
    g.frames(1);
    EXPECT_TRUE(anim->current_state_info().is_name("Walk"));
    EXPECT_TRUE(anim->current_state_info().is_tag("Moving"));
    g.seconds(1.0);
    EXPECT_EQ(g.find("Man")->get_component<Footsteps>()->steps, 2);  // once per pass of 0.5 s
    auto states = g.events("state");
    // Idle and Walk, one entry each: looping Walk for a second does not count as entering it
    // again.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1]["state"], "Walk");
    auto params = g.events("anim");
    // Setting the trigger is traced once; its use by the transition adds no second "anim" event.
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0]["trigger"], true);
}

// Two calls with the same wrong name must leave one warning, so a script that sets it every frame
// can't flood the log.
TEST(Animator, AnUnknownParameterIsLoggedOnceAndIgnored) {
    testkit::Game g({{"animators/walker.json", controller},
                     {"scenes/Main.json", R"({"objects": [{"name": "Man", "components": [{"type": "Animator", "controller": "walker"}]}]})"}});
    auto* anim = g.find("Man")->get_component<engine::Animator>();
    anim->set_int("Jump", 1);
    anim->set_int("Jump", 2);
    int warnings = 0;
    // Counts the log lines that mention the name, whatever their wording, and does so before
    // get_int uses the name again.
    for (auto& l : g.rt().log_lines()) warnings += l.find("Jump") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Reading an undefined int yields 0, not the 1 or 2 passed in.
    EXPECT_EQ(anim->get_int("Jump"), 0);
}

// The default state names no listed state, so building the game must throw ContentError. An
// exception of another type isn't caught here and fails the test.
TEST(Animator, AControllerFileWithAnErrorStopsTheContentLoadWithItsPlace) {
    try {
        testkit::Game g({{"animators/broken.json", R"({"default_state": "Nowhere", "states": [{"name": "Idle", "length": 1}]})"},
                         {"scenes/Main.json", R"({"objects": []})"}});
        FAIL() << "loaded a broken controller";
    } catch (const engine::ContentError& e) {
        // The message has to name the file, so that the content's author can find it.
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
    }
}

}  // namespace
