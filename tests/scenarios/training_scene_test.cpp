// The training scene of the game's own content: the six attack buttons play their attacks on
// the sparring figure, turned to the punching dummy, and the demonstration pair plays its pick-up.
#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "testkit/testkit.h"

namespace {

std::unique_ptr<testkit::Game> training() {
    return testkit::Game::from_folder(testkit::source_path("content"), R"({"scene": "Training"})");
}

// Searches the recorded state changes, so a state that was entered and already left still counts.
bool entered(const testkit::Game& g, const std::string& path, const std::string& state) {
    return !g.events("state", {{"path", path}, {"state", state}}).empty();
}

struct Attack {
    std::string button;
    int number;
    std::string state;
};

TEST(TrainingScene, EachAttackButtonPlaysItsAttackOnTheSparringFigureTurnedToTheDummy) {
    // Each row ties a button to the HitNumber it sets and the animator state that number leads to.
    // The states are all different, so an event left by an earlier attack cannot satisfy a later
    // row.
    const std::vector<Attack> attacks{{"Punch1", 1, "Punch 1"}, {"Punch2", 2, "Punch 2"}, {"Punch3", 3, "Punch 3"},
                                      {"Kick1", 4, "Kick 1"},   {"Kick2", 5, "Kick 2"},   {"Kick3", 6, "Kick 3"}};
    auto g = training();
    g->seconds(0.5);
    engine::GameObject* fighter = g->find("SparringFighter");
    auto* anim = fighter->get_component<engine::Animator>();
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.button);
        ASSERT_TRUE(g->find("Canvas/" + a.button)->get_component<engine::Button>()->tap());
        // The number is set only briefly, so it is read one frame after the tap; the wait that
        // follows takes the clock past its reset.
        g->frames(1);
        EXPECT_EQ(anim->get_int("HitNumber"), a.number);
        g->seconds(0.15);
        EXPECT_EQ(anim->get_int("HitNumber"), 0) << "set back after 0.1 s";
        EXPECT_TRUE(entered(*g, "SparringFighter", a.state));
        const glm::vec3 to_dummy = glm::normalize(g->find("Gym/PunchingDummy")->transform().position() - fighter->transform().position());
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.999
        // allows about 2.6 degrees. Height counts too, as the direction is not flattened.
        EXPECT_GT(glm::dot(fighter->transform().forward(), to_dummy), 0.999f);
        g->seconds(1.5);  // back in "Idle" for the next one
        EXPECT_TRUE(anim->current_state_info().is_name("Idle"));
    }
}

TEST(TrainingScene, ThePartnerPlaysItsPickUpAtFourSecondsAndIsHeldByTheTrainerFromSixPointSix) {
    auto g = training();
    // The waits add up to 3.9, 4.2, 6.5 and 6.7 s, which brackets the jump at 4 s and the
    // attachment at 6.6 s.
    g->seconds(3.9);
    EXPECT_FALSE(entered(*g, "Partner", "Jumping into the arms"));
    g->seconds(0.3);
    EXPECT_TRUE(entered(*g, "Partner", "Jumping into the arms"));
    g->seconds(2.3);
    // The path includes the parent, so the partner is found here only once she has become the
    // trainer's child.
    EXPECT_EQ(g->find("Trainer/Partner"), nullptr);
    g->seconds(0.2);
    engine::GameObject* partner = g->find("Trainer/Partner");
    ASSERT_NE(partner, nullptr) << "attached to the trainer";
    EXPECT_LT(glm::distance(partner->transform().position(), g->find("Trainer")->transform().position()), 1e-4f);
}

}  // namespace
