/*
 * Keeps the camera's settings as plain fields that late_update reads afresh every time, so a
 * change takes effect at its next run. Retargeting overwrites these fields and keeps no earlier
 * values to return to. Yaw and height then ease towards the new target, while the ground position
 * follows it at once, swung round by the eased yaw.
 */
#pragma once
// The follow camera: stands `distance` behind its target and eases its yaw and height towards
// the target's with two damping rates, then looks at the target. Presets point it at fixed
// anchors of the scene with fixed framing.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class SmoothFollow : public engine::Component {
public:
    // While this is null, late_update returns early and the camera stays where it is.
    engine::Ref<engine::Transform> target;
    float distance = 10.0f;
    float height = 5.0f;
    // Multiplied by frame time to give the share of the height gap closed in one frame: 2 over
    // 0.02 s closes 4 percent. Zero freezes the height.
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    // Shared by all instances, so start() on any one of them sets it back to 0 for the rest.
    static int cameraSwitch;
    float X = 0.0f;  // yaw offset added to the target's yaw, degrees
    float Y = 0.0f;
    std::vector<engine::ObjectRef> cameraSwitchView;
    engine::ObjectRef CivilianHelper;
    engine::Ref<engine::Transform> truck_camrotation;
    engine::Ref<engine::Transform> playercam;
    engine::Ref<engine::Transform> playercam1;
    engine::Ref<engine::Transform> playercam2;
    engine::Ref<engine::Transform> playercam3;
    engine::Ref<engine::Transform> robbercam;
    engine::Ref<engine::Transform> firecam;

    // Retargets; the damping rates stay.
    void CameraSwitch(engine::Transform* setcam, float setdistance, float setheight);
    // Overwrites the damping rates too, and a later CameraSwitch keeps the ones set here.
    void CameraSwitch_damp(engine::Transform* setcam, float setdistance, float setheight, float setheighdamp,
                           float setrotationdamp);

    void player_cams();
    void player_cams1();
    void player_cams2();
    void player_cams3();
    void rober_cams();
    void Truck_Cam_rotation();
    void fire_Cam_rotation();

    void start() override;
    void late_update() override;

    // The presets are exposed as ops; cameraSwitch and the framings are left out.
    static void reflect(engine::TypeBuilder<SmoothFollow>& t) {
        t.field("target", &SmoothFollow::target)
            .field("distance", &SmoothFollow::distance)
            .field("height", &SmoothFollow::height)
            .field("heightDamping", &SmoothFollow::heightDamping)
            .field("rotationDamping", &SmoothFollow::rotationDamping)
            .field("X", &SmoothFollow::X)
            .field("Y", &SmoothFollow::Y)
            .field("cameraSwitchView", &SmoothFollow::cameraSwitchView)
            .field("CivilianHelper", &SmoothFollow::CivilianHelper)
            .field("truck_camrotation", &SmoothFollow::truck_camrotation)
            .field("playercam", &SmoothFollow::playercam)
            .field("playercam1", &SmoothFollow::playercam1)
            .field("playercam2", &SmoothFollow::playercam2)
            .field("playercam3", &SmoothFollow::playercam3)
            .field("robbercam", &SmoothFollow::robbercam)
            .field("firecam", &SmoothFollow::firecam)
            .op("player_cams", &SmoothFollow::player_cams)
            .op("player_cams1", &SmoothFollow::player_cams1)
            .op("player_cams2", &SmoothFollow::player_cams2)
            .op("player_cams3", &SmoothFollow::player_cams3)
            .op("rober_cams", &SmoothFollow::rober_cams)
            .op("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation)
            .op("fire_Cam_rotation", &SmoothFollow::fire_Cam_rotation);
    }

private:
    struct Framing {
        float distance, height, height_damping, rotation_damping;
    };
    // Values follow the member order of Framing: distance 9, height 3, height damping 1, rotation
    // damping 2.
    static constexpr Framing street_framing{9, 3, 1, 2};
    // The lower damping makes turns slower: over 0.02 s it closes 1 percent of the yaw gap,
    // against 4 for street_framing.
    static constexpr Framing wide_framing{10, 3, 0.5f, 0.5f};
    // Replaces any distance, height and damping set earlier on the component.
    void apply_preset(const engine::Ref<engine::Transform>& anchor, const Framing& framing);
};
