// The follow camera: easing of yaw and height, presets, retargeting, big frames and pauses.
#include <gtest/gtest.h>

#include "engine/time.h"
#include "testkit/testkit.h"
#include "world/SmoothFollow.h"

namespace {

// A target at the origin and a camera 10 behind and 5 above it; anchors for the presets.
std::string follow_scene(const std::string& camera_fields) {
    // The extra fields are spliced in straight after the last one, so the string must be empty or
    // begin with a comma. It may repeat a field given above: the test without a target relies on
    // the later null winning over the earlier name.
    return R"({"objects": [
      {"name": "Target"},
      {"name": "Other", "position": [30, 0, 0]},
      {"name": "Anchors", "children": [{"name": "Player"}, {"name": "Player1"}, {"name": "Player2"}, {"name": "Player3"},
                                       {"name": "Robber"}, {"name": "Truck"}, {"name": "Fire"}]},
      {"name": "Cam", "position": [0, 5, -10], "components": [{"type": "SmoothFollow", "target": "Target",
        "playercam": "Anchors/Player", "playercam1": "Anchors/Player1", "playercam2": "Anchors/Player2",
        "playercam3": "Anchors/Player3", "robbercam": "Anchors/Robber", "truck_camrotation": "Anchors/Truck",
        "firecam": "Anchors/Fire")" + camera_fields + R"(}]}
    ]})";
}

struct Rig {
    explicit Rig(const std::string& fields = "", const std::string& scenario = "{}")
        : g({{"scenes/Main.json", follow_scene(fields)}}, scenario) {}
    testkit::Game g;
    engine::Transform& cam() { return g.find("Cam")->transform(); }
    engine::Transform& target() { return g.find("Target")->transform(); }
    SmoothFollow& follow() { return *g.find("Cam")->get_component<SmoothFollow>(); }
    float yaw() { return cam().euler_angles().y; }
    // Height is left out because the camera keeps its distance in the x-z plane: 10 behind and 5
    // above still counts as 10.
    float horizontal_distance() {
        const glm::vec3 d = target().position() - cam().position();
        return glm::length(glm::vec2(d.x, d.z));
    }
    // Both vectors have length one, so a gap of 1e-4 is about the same angle in radians. The
    // camera must not sit exactly on the target, or there is no direction to normalize.
    bool looks_at_target() {
        return glm::distance(cam().forward(), glm::normalize(target().position() - cam().position())) < 1e-4f;
    }
};

TEST(FollowCamera, WithoutATargetTheCameraDoesNotMove) {
    Rig r(R"(, "target": null)");
    // Looking at the target from here would give another pitch and yaw, so even a turn on the spot
    // would show.
    r.cam().set_euler_angles({10, 20, 0});
    const glm::vec3 p = r.cam().position();
    const glm::quat q = r.cam().rotation();
    r.g.frames(30);
    EXPECT_EQ(r.cam().position(), p);
    EXPECT_EQ(r.cam().rotation(), q);
}

TEST(FollowCamera, ItStandsDistanceBehindAndLooksAtTheTarget) {
    Rig r;
    r.g.frames(1);
    EXPECT_NEAR(r.horizontal_distance(), 10.0f, 1e-4f);
    EXPECT_TRUE(r.looks_at_target());
    // Distance and aim must be right again after a single frame: yaw and height are eased, but the
    // place behind the target is worked out anew.
    r.target().set_position({4, 0, 7});
    r.g.frames(1);
    EXPECT_NEAR(r.horizontal_distance(), 10.0f, 1e-4f);
    EXPECT_TRUE(r.looks_at_target());
}

TEST(FollowCamera, YawEasesAlongTheShorterArcByRotationDampingTimesTheFrame) {
    Rig r;
    r.g.frames(1);
    r.target().set_euler_angles({0, 340, 0});  // 20 degrees the short way round
    r.g.frames(1);
    float yaw = r.yaw();
    // A yaw of -1 can come back as 359, so it is folded into the range around zero before the
    // comparison.
    if (yaw > 180) yaw -= 360;
    // The factor is 3 / 60 = 0.05, which turns the camera 1 degree towards -20. The long way round
    // would give 340 x 0.05 = 17 degrees.
    EXPECT_NEAR(yaw, -20.0f * 3 / 60, 1e-3f);
}

TEST(FollowCamera, ZeroDampingKeepsTheCamerasOwnYawOrHeight) {
    {
        // A factor of 0 leaves the yaw at 0 while the target turns to 90, so the camera stays 10
        // behind along world z, at x 5 and z -10.
        Rig r(R"(, "rotationDamping": 0)");
        r.g.frames(1);
        r.target().set_euler_angles({0, 90, 0});
        r.target().set_position({5, 0, 0});
        r.g.frames(60);
        EXPECT_NEAR(r.yaw(), 0.0f, 1e-3f);
        EXPECT_NEAR(r.cam().position().x, 5.0f, 1e-3f);  // trails the target's position only
        EXPECT_NEAR(r.cam().position().z, -10.0f, 1e-3f);
    }
    {
        // The target rises above the camera, which stays at height 5 and has to look up to keep it
        // in view.
        Rig r(R"(, "heightDamping": 0)");
        r.g.frames(1);
        r.target().set_position({0, 20, 0});
        r.g.frames(60);
        EXPECT_NEAR(r.cam().position().y, 5.0f, 1e-4f);
        EXPECT_TRUE(r.looks_at_target());
    }
}

TEST(FollowCamera, EachPresetSetsItsAnchorAndAllFourFramingValues) {
    struct Case {
        const char* op;
        const char* anchor;
        float distance, height, height_damping, rotation_damping;
    } cases[] = {{"player_cams", "Anchors/Player", 9, 3, 1, 2},       {"player_cams1", "Anchors/Player1", 9, 3, 1, 2},
                 {"player_cams2", "Anchors/Player2", 9, 3, 1, 2},     {"player_cams3", "Anchors/Player3", 9, 3, 1, 2},
                 {"rober_cams", "Anchors/Robber", 9, 3, 1, 2},        {"Truck_Cam_rotation", "Anchors/Truck", 10, 3, 0.5f, 0.5f},
                 {"fire_Cam_rotation", "Anchors/Fire", 10, 3, 0.5f, 0.5f}};
    // These starting values match none of the presets, so a preset that left a field unset would
    // show in the first pass. Later passes begin with the distance 4 and height 2 of the switch
    // below.
    Rig r(R"(, "distance": 1, "height": 1, "heightDamping": 7, "rotationDamping": 7)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        SmoothFollow& f = r.follow();
        // The preset is reached through its registered name, so this checks the registration as
        // well as the values.
        f.type().find_op(c.op)->call(f, {});
        EXPECT_EQ(f.target.get(), &r.g.find(c.anchor)->transform());
        EXPECT_EQ(f.distance, c.distance);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.heightDamping, c.height_damping);
        EXPECT_EQ(f.rotationDamping, c.rotation_damping);
        // Retargeting afterwards keeps the preset's damping.
        f.CameraSwitch(&r.g.find("Other")->transform(), 4, 2);
        EXPECT_EQ(f.target.get(), &r.g.find("Other")->transform());
        EXPECT_EQ(f.distance, 4.0f);
        EXPECT_EQ(f.height, 2.0f);
        EXPECT_EQ(f.heightDamping, c.height_damping);
        EXPECT_EQ(f.rotationDamping, c.rotation_damping);
    }
}

TEST(FollowCamera, CameraSwitchDampSetsTheDampingToo) {
    Rig r;
    r.follow().CameraSwitch_damp(&r.g.find("Other")->transform(), 6, 1, 0.25f, 4);
    EXPECT_EQ(r.follow().distance, 6.0f);
    EXPECT_EQ(r.follow().height, 1.0f);
    EXPECT_EQ(r.follow().heightDamping, 0.25f);
    EXPECT_EQ(r.follow().rotationDamping, 4.0f);
    r.g.frames(1);
    // Measured from x 30, where Other stands, because the rig's own distance helper measures to
    // Target.
    EXPECT_NEAR(glm::length(glm::vec2(r.cam().position().x - 30, r.cam().position().z)), 6.0f, 1e-4f);
}

TEST(FollowCamera, ALargeFrameSnapsToTheWantedYawAndHeightInOneFrame) {
    Rig r(R"(, "X": 30)", R"({"fps": 1})");  // factors 3 x 1 s and 2 x 1 s, above 1
    r.target().set_euler_angles({0, 100, 0});
    r.target().set_position({2, 1, 3});
    r.g.frames(1);
    EXPECT_NEAR(r.yaw(), 130.0f, 1e-3f);
    // The wanted height is 1 + 5 = 6. The camera starts at 5, so a factor of 2 without a limit of
    // 1 would carry it on to 7.
    EXPECT_NEAR(r.cam().position().y, 6.0f, 1e-4f);
    EXPECT_NEAR(r.horizontal_distance(), 10.0f, 1e-4f);
}

TEST(FollowCamera, AtTimeScaleZeroTheEasingStandsStillButTheCameraStillFollowsAtDistance) {
    Rig r;
    r.g.frames(1);
    engine::time::set_time_scale(0);
    const float height = r.cam().position().y;
    r.target().set_euler_angles({0, 90, 0});
    r.target().set_position({8, 4, 8});
    r.g.frames(30);
    EXPECT_NEAR(r.yaw(), 0.0f, 1e-3f);
    EXPECT_NEAR(r.cam().position().y, height, 1e-4f);
    EXPECT_NEAR(r.horizontal_distance(), 10.0f, 1e-4f);
    EXPECT_TRUE(r.looks_at_target());
    // Failed expectations do not end the test, so the time scale is put back even when one above
    // fails.
    engine::time::set_time_scale(1);
    r.g.frames(1);
    // One frame turns the camera by about 90 x 0.05 = 4.5 degrees, enough to show that easing has
    // resumed.
    EXPECT_GT(r.yaw(), 0.0f);
}

}  // namespace
