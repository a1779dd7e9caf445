// World poses through the hierarchy: they follow every change above them, however the
// hierarchy was read before, and re-parenting keeps or moves the pose as asked.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "testkit/testkit.h"

namespace {

void expect_near(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

const glm::quat quarter_turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

struct Chain {
    engine::Transform *top, *middle, *bottom;
};

Chain make_chain() {
    auto* top = engine::create_object("Top");
    auto* middle = engine::create_object("Middle", &top->transform());
    auto* bottom = engine::create_object("Bottom", &middle->transform());
    middle->transform().set_local_position({1, 0, 0});
    bottom->transform().set_local_position({0, 0, 2});
    return {&top->transform(), &middle->transform(), &bottom->transform()};
}

TEST(Transforms, WorldPosesFollowEveryChangeAboveThemWhateverWasReadBetween) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    Chain c = make_chain();
    expect_near(c.bottom->position(), {1, 0, 2});
    c.top->set_position({10, 0, 0});
    expect_near(c.middle->position(), {11, 0, 0});  // the middle is read again, the bottom not yet
    c.top->set_rotation(quarter_turn);
    expect_near(c.bottom->position(), {12, 0, -1});
    expect_near(c.bottom->forward(), {1, 0, 0});
    c.middle->set_local_scale({2, 2, 2});  // stretches what hangs below the middle
    expect_near(c.middle->position(), {10, 0, -1});
    expect_near(c.bottom->position(), {14, 0, -1});
    expect_near(c.bottom->transform_point({0, 0, 1}), {16, 0, -1});
    expect_near(c.bottom->inverse_transform_point({16, 0, -1}), {0, 0, 1});
}

TEST(Transforms, AVersionMovesOnWithAnyAncestorsChangeOnly) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    Chain c = make_chain();
    const uint64_t before = c.bottom->version();
    c.bottom->set_local_position(c.bottom->local_position());
    const uint64_t own = c.bottom->version();
    EXPECT_GT(own, before);
    const uint64_t top_before = c.top->version();
    c.top->set_local_position({0, 1, 0});
    EXPECT_GT(c.top->version(), top_before);
    EXPECT_GT(c.bottom->version(), own);
    EXPECT_EQ(c.bottom->version(), c.top->version());
    const uint64_t settled = c.middle->version();
    c.bottom->set_local_position({0, 0, 3});
    EXPECT_EQ(c.middle->version(), settled);  // a child's change leaves its parent alone
}

TEST(Transforms, ReParentingKeepsTheWorldPoseOrTheLocalOneAsAsked) {
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}});
    Chain c = make_chain();
    auto* other = &engine::create_object("Other")->transform();
    other->set_position({0, 5, 0});
    other->set_rotation(quarter_turn);
    expect_near(c.bottom->position(), {1, 0, 2});
    c.bottom->set_parent(other, true);
    expect_near(c.bottom->position(), {1, 0, 2});
    other->set_position({0, 6, 0});
    expect_near(c.bottom->position(), {1, 1, 2});  // now it follows its new parent
    c.top->set_position({-50, 0, 0});
    expect_near(c.bottom->position(), {1, 1, 2});  // and no longer the old one
    c.bottom->set_parent(c.middle, false);
    expect_near(c.bottom->position(), c.middle->transform_point(c.bottom->local_position()));
    expect_near(c.bottom->forward(), c.middle->rotation() * c.bottom->local_rotation() * glm::vec3(0, 0, 1));
    expect_near(c.bottom->forward(), {-1, 0, 0});  // its local turn undoes the quarter turn it had
}

}  // namespace
