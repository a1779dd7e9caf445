// Hittable props: a blow releases the kinematic body and pushes and spins it by the table of
// hitting objects and props; other contacts leave it standing; a sound follows each hit.
#include <gtest/gtest.h>

#include "arena.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "opponents/ProbAI.h"

namespace {

// A prop of mass 10 (a unit box, turned a quarter round) inside a larger trigger volume, and a
// hitting object waiting outside it.
std::string yard(const std::string& prop_tag, const std::string& hitter_name, const std::string& hitter_tag) {
    // The prop hangs still, kinematic and without gravity, so motion seen later comes from the
    // blow. The quarter turn makes its own axes differ from the world's, which tells a torque in
    // its frame from one in world axes. Zero angular drag leaves the spin undamped for the
    // comparison. The hitting object is tilted by 30 and 45 degrees, so its up and forward match
    // no world axis.
    return R"J({"name": "Prop", "tag": ")J" + prop_tag + R"J(", "position": [0, 1, 0], "rotation": [0, 90, 0],
      "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false, "mass": 10, "angular_drag": 0},
                     {"type": "Collider", "size": [1, 1, 1]}, {"type": "AudioSource", "clip": "thud"}, {"type": "ProbAI"}],
      "children": [{"name": "Zone", "components": [{"type": "Collider", "size": [3, 3, 3], "is_trigger": true}]}]},
    {"name": ")J" + hitter_name + R"J(", "tag": ")J" + hitter_tag + R"J(", "position": [10, 1, 0], "rotation": [30, 45, 0],
      "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                     {"type": "Collider", "shape": "sphere", "radius": 0.2}]})J";
}

// One row of the force table: the prop's tag, the hitting object's name and tag, and the force
// that ProbAI must hold after the blow.
struct PushCase {
    std::string prop_tag, hitter_name, hitter_tag;
    float force;
};

class PropPush : public testing::TestWithParam<PushCase> {};

TEST_P(PropPush, ABlowReleasesThePropAndPushesAndSpinsItByTheTable) {
    const PushCase& c = GetParam();
    testkit::Game g(arena::files(yard(c.prop_tag, c.hitter_name, c.hitter_tag)), arena::one_step_per_frame);
    // The hitting object still waits at x = 10 here, so contact begins with the move below.
    g.frames(1);
    engine::GameObject* hitter = g.find(c.hitter_name);
    // The sphere of radius 0.2 then spans x = 1.0 to 1.4: within the trigger's half width of 1.5
    // and beyond the box's 0.5. The solid colliders don't touch, so no collision response mixes
    // into the measured velocity.
    hitter->transform().set_position({1.2f, 1, 0});  // inside the volume, clear of the box
    // Four frames give the contact time to be noticed and the force time to act. The force counts
    // for a single step, so the expected velocity doesn't grow with the number of frames.
    g.frames(4);
    auto* body = g.find("Prop")->get_component<engine::Rigidbody>();
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_FLOAT_EQ(g.find("Prop")->get_component<ProbAI>()->force, c.force);

    // One step of each force on a mass of 10.
    const float dt = engine::time::fixed_delta();
    const engine::Transform& o = hitter->transform();
    // The push follows the hitting object's axes, not the line between the two. Up and forward are
    // perpendicular, so their sum has length 1.414: with force 10 and a step of 0.02 s the speed
    // is 1.414 * 10 * 0.02 / 10 = 0.028.
    const glm::vec3 want_v = (o.up() + o.forward()) * c.force * dt / 10.0f;
    EXPECT_NEAR(glm::distance(body->velocity(), want_v), 0.0f, glm::length(want_v) * 0.02f);
    // The torque is in the prop's own frame; a unit box of mass 10 has an inertia of 10/6.
    const glm::vec3 want_w = g.find("Prop")->transform().rotation() * o.forward() * c.force * dt / (10.0f / 6.0f);
    // With force 10 and a step of 0.02 s the expected spin is 0.2 / 1.667 = 0.12 rad/s. The
    // inertia is that of the solid box alone; the larger trigger volume must add nothing to it.
    EXPECT_NEAR(glm::distance(body->angular_velocity(), want_w), 0.0f, glm::length(want_w) * 0.05f);
}

// Name and tags count together: a RightHand tagged Hit gives 10 on a tree but 100 on an untagged
// prop, and on the same tree a Bat gives 50.
INSTANTIATE_TEST_SUITE_P(Table, PropPush,
                         testing::Values(PushCase{"tree", "RightFoot", "Hit", 10}, PushCase{"tree", "RightHand", "Hit", 10},
                                         PushCase{"Untagged", "RightHand", "Hit", 100},
                                         PushCase{"tree", "Bat", "Hit", 50},
                                         PushCase{"Untagged", "Hammer", "HammerJump", 500},
                                         PushCase{"Untagged", "RightFoot", "HammerJump", 100}));

class PropIgnores : public testing::TestWithParam<std::string> {};

TEST_P(PropIgnores, ContactsByOtherTagsLeaveThePropStandingAndSilent) {
    testkit::Game g(arena::files(yard("Untagged", "Someone", GetParam())), arena::one_step_per_frame);
    g.frames(1);
    // The same spot as in the push test, so the contact is the same and the difference lies in the
    // hitting object.
    g.find("Someone")->transform().set_position({1.2f, 1, 0});
    // A full second also outlasts the tenth of a second by which a sound trails its hit, so a late
    // sound would be counted.
    g.seconds(1);
    EXPECT_TRUE(g.find("Prop")->get_component<engine::Rigidbody>()->is_kinematic());
    EXPECT_EQ(arena::count(g, "sound", "Prop"), 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, PropIgnores, testing::Values("Player", "Enemy"));

TEST(Props, EachHitIsHeardATenthOfASecondLater) {
    testkit::Game g(arena::files(yard("Untagged", "RightHand", "Hit") + "," +
                                 R"J({"name": "Bat", "tag": "Hit", "position": [-10, 1, 0],
                                      "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                                                     {"type": "Collider", "shape": "sphere", "radius": 0.2}]})J"),
                    arena::one_step_per_frame);
    auto* prop = g.find("Prop")->get_component<ProbAI>();
    g.frames(1);
    std::vector<double> hits;
    float last = prop->force;
    // The moves come three frames apart, 3 * 0.02 = 0.06 s. The second hit thus lands while the
    // first sound, due after 0.1 s, is still pending, and neither may swallow the other.
    for (int i = 0; i < 30; ++i) {
        if (i == 2) g.find("RightHand")->transform().set_position({1.2f, 1, 0});
        if (i == 5) g.find("Bat")->transform().set_position({-1.2f, 1, 0});
        g.frames(1);
        // A hit is recognised by a change of force, so the two hitting objects must give different
        // values; two equal blows in a row would count as one.
        if (prop->force != last) hits.push_back(g.rt().game_time());
        last = prop->force;
    }
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[1] - hits[0], 0.06, 1e-3);
    auto sounds = arena::events(g, "sound", "Prop");
    ASSERT_EQ(sounds.size(), 2u);
    // Sounds and hits are paired by order. The delay ends on a frame boundary, hence a tolerance
    // just over one frame of 0.02 s.
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(sounds[i]["g"].get<double>() - hits[i], 0.1, 0.021) << i;
}

}  // namespace
