// Curves of a state's clip move child objects: posed from the state's normalised time before the
// fixed updates of each physics step, seen by the physics world's queries in those updates, held
// at the end keys, back at rest in a state without a curve, and refused when they name no child.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "testkit/testkit.h"

namespace {

// What a fixed update sees of the hand: the swing's time, where the transform has it, and where
// the physics world has its collider.
class HandWatch : public engine::Component {
public:
    struct Seen {
        float time;
        glm::vec3 hand;     // world position of the transform
        glm::vec3 physics;  // centre of the collider's bounds in the physics world
        bool swinging;
    };
    std::vector<Seen> seen;
    void fixed_update() override {
        auto* anim = game_object().get_component<engine::Animator>();
        engine::GameObject* hand = game_object().find_child("Arm/Hand");
        const auto info = anim->current_state_info();
        seen.push_back({info.normalized_time, hand->transform().position(),
                        hand->get_component<engine::Collider>()->bounds().center, info.is_name("Swing")});
    }
    static void reflect(engine::TypeBuilder<HandWatch>&) {}
};
BRAWL_COMPONENT(HandWatch)

// Swing (1 s): the hand waits at z 0 until 0.2, reaches z 2 by 0.6 (a quarter turn on the way),
// holds there; then Idle, which has no curve.
const char* swing = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "default_state": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "transitions": [{"to": "Swing", "conditions": [{"parameter": "Go", "mode": "set"}]}]},
    {"name": "Swing", "length": 1,
     "curves": [{"target": "Arm/Hand", "limb": "arm.r", "keys": [
        {"t": 0.2, "position": [0, 1, 0], "rotation": [0, 0, 0]},
        {"t": 0.6, "position": [0, 1, 2], "rotation": [0, 90, 0]}]}],
     "transitions": [{"to": "Idle", "exit_time": 1}]}
  ]})";

std::string fighter(const std::string& children) {
    return R"({"objects": [{"name": "Fighter", "components": [{"type": "Animator", "controller": "swing"}, {"type": "HandWatch"}],
                            "children": [)" + children + "]}]}";
}

const std::string arm_and_hand = R"({"name": "Arm", "position": [0, 1, 0], "children": [
    {"name": "Hand", "position": [0.5, 0, 0], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.05, "is_trigger": true}]}]})";

// The hand's z in the fighter's frame at normalised time t of the swing.
float expected_z(float t) {
    if (t <= 0.2f) return 0.0f;
    if (t >= 0.6f) return 2.0f;
    return 2.0f * (t - 0.2f) / 0.4f;
}

std::vector<HandWatch::Seen> play_swing() {
    testkit::Game g({{"animators/swing.json", swing}, {"scenes/Main.json", fighter(arm_and_hand)}}, R"({"fps": 50})");
    g.frames(2);
    g.find("Fighter")->get_component<engine::Animator>()->set_trigger("Go");
    g.seconds(1.5);
    return g.find("Fighter")->get_component<HandWatch>()->seen;
}

TEST(Curves, FixedUpdatesAndTheirQueriesSeeTheHandWhereTheSwingHasItAndItHoldsAtTheEnds) {
    const auto seen = play_swing();
    int swinging = 0, before_first = 0, after_last = 0;
    bool back_at_rest = false;
    for (const auto& s : seen) {
        // Whatever the state, the physics world has the collider where the transform has it.
        EXPECT_NEAR(glm::distance(s.hand, s.physics), 0.0f, 1e-4f) << "at time " << s.time;
        if (!s.swinging) {
            if (swinging) back_at_rest = glm::distance(s.hand, glm::vec3(0.5f, 1, 0)) < 1e-5f;
            continue;
        }
        ++swinging;
        before_first += s.time < 0.2f;
        after_last += s.time > 0.6f;
        EXPECT_NEAR(s.hand.z, expected_z(s.time), 1e-4f) << "at time " << s.time;
        // The keys are in the fighter's frame, whatever the arm between them.
        EXPECT_NEAR(s.hand.x, 0.0f, 1e-5f);
        EXPECT_NEAR(s.hand.y, 1.0f, 1e-5f);
    }
    EXPECT_GE(swinging, 45);
    EXPECT_GE(before_first, 5);  // held at the first key
    EXPECT_GE(after_last, 10);   // held at the last key
    EXPECT_TRUE(back_at_rest);   // Idle has no curve: the hand is where the scene put it
}

TEST(Curves, TheSameRunMovesTheHandTheSameWay) {
    const auto a = play_swing(), b = play_swing();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].hand, b[i].hand);
    }
}

TEST(Curves, ACurveTargetTheObjectDoesNotHaveStopsTheLoadWithTheFileAndTheObject) {
    try {
        testkit::Game g({{"animators/swing.json", swing},
                         {"scenes/Main.json", fighter(R"({"name": "Arm", "children": [{"name": "Fist"}]})")}});
        FAIL() << "loaded a curve without its target";
    } catch (const engine::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Main.json"), std::string::npos) << what;
        EXPECT_NE(what.find("object 'Fighter'"), std::string::npos) << what;
        EXPECT_NE(what.find("moves 'Arm/Hand'"), std::string::npos) << what;
    }
}

}  // namespace
