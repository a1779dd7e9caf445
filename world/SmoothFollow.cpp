/*
 * Places the camera in late_update from the target, distance, height and damping rates that were
 * stored last. The presets go through apply_preset and CameraSwitch_damp to CameraSwitch, and
 * these only store values, so the move waits for the next late_update. Static initialisation also
 * registers a reset for cameraSwitch and an answer to follow_with_camera, which can retarget a
 * camera from outside.
 */
#include "world/SmoothFollow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/time.h"
#include "flow/game_events.h"

int SmoothFollow::cameraSwitch = 0;

// The comma expression runs the registration during static initialisation; the bool exists only to
// be initialised by it.
[[maybe_unused]] static const bool reset_camera_switch =
    (engine::Registry::get().add_static_reset([] { SmoothFollow::cameraSwitch = 0; }), true);
[[maybe_unused]] static const bool follows_for_intro =
    flow::game_events::follow_with_camera.answer_with([](engine::GameObject& camera, engine::Transform* target) {
        auto* follow = camera.get_component<SmoothFollow>();
        if (!follow) return false;
        // A null target keeps the current one and still answers true.
        if (target) follow->target = target;
        return true;
    });

namespace {
// From a towards b along the shorter arc, degrees; t clamped to 0..1.
float lerp_angle(float a, float b, float t) {
    // From 350 to 10, fmod gives -340 and adding 360 gives 20, so the turn goes forward by 20
    // degrees, not back by 340.
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void SmoothFollow::CameraSwitch(engine::Transform* setcam, float setdistance, float setheight) {
    target = setcam;
    distance = setdistance;
    height = setheight;
}

void SmoothFollow::CameraSwitch_damp(engine::Transform* setcam, float setdistance, float setheight, float setheighdamp,
                                     float setrotationdamp) {
    CameraSwitch(setcam, setdistance, setheight);
    heightDamping = setheighdamp;
    rotationDamping = setrotationdamp;
}

void SmoothFollow::apply_preset(const engine::Ref<engine::Transform>& anchor, const Framing& f) {
    CameraSwitch_damp(anchor.get(), f.distance, f.height, f.height_damping, f.rotation_damping);
}

void SmoothFollow::player_cams() { apply_preset(playercam, street_framing); }
void SmoothFollow::player_cams1() { apply_preset(playercam1, street_framing); }
void SmoothFollow::player_cams2() { apply_preset(playercam2, street_framing); }
void SmoothFollow::player_cams3() { apply_preset(playercam3, street_framing); }
void SmoothFollow::rober_cams() { apply_preset(robbercam, street_framing); }
void SmoothFollow::Truck_Cam_rotation() { apply_preset(truck_camrotation, wide_framing); }
void SmoothFollow::fire_Cam_rotation() { apply_preset(firecam, wide_framing); }

void SmoothFollow::start() { cameraSwitch = 0; }

void SmoothFollow::late_update() {
    engine::Transform* followed = target.get();
    if (!followed) return;
    const float dt = engine::time::delta();
    const float wanted_yaw = followed->euler_angles().y + X;
    const float wanted_height = followed->position().y + height;
    const float yaw = lerp_angle(transform().euler_angles().y, wanted_yaw, rotationDamping * dt);
    // The clamp stops a long frame from overshooting: damping 2 over 0.6 s would give 1.2.
    const float new_height = std::lerp(transform().position().y, wanted_height, std::clamp(heightDamping * dt, 0.0f, 1.0f));

    const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    // The offset is horizontal, so distance is measured along the ground, and only yaw and height
    // are eased.
    glm::vec3 p = followed->position() - turn * glm::vec3(0, 0, 1) * distance;
    p.y = new_height;
    transform().set_position(p);
    // Aims last, because the direction depends on the position just set.
    transform().look_at(*followed);
}

BRAWL_COMPONENT(SmoothFollow)
