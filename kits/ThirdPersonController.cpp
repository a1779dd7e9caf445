/*
 * Reads the input each frame, lets the enabled movement modes react to it, and on physics steps
 * runs just the mode in charge. A mode gains charge through take_over and returns it through
 * give_back, after which the fallback mode moves the character again. The remaining methods are
 * helpers for direction, turning and stopping, built on the stored axes h and v.
 */
#include "kits/ThirdPersonController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "kits/MovementMode.h"

void ThirdPersonController::awake() {
    if (!anim) anim = game_object().get_component<engine::Animator>();
}

void ThirdPersonController::update() {
    // Input comes first so that the modes see this frame's axes, not the last one's.
    read_input();
    for (MovementMode* mode : game_object().get_components<MovementMode>())
        if (mode->enabled()) mode->mode_update();
}

void ThirdPersonController::fixed_update() {
    MovementMode* mode = active_mode();
    // A mode that took over and was then disabled still holds its place, so nothing is stepped and
    // the fallback does not fill in.
    if (mode && mode->is_active_and_enabled()) step_mode(*mode);
}

void ThirdPersonController::read_input() {
    h = engine::input::get_axis("Horizontal");
    v = engine::input::get_axis("Vertical");
    sprint = engine::input::get_button("Sprint");
}

void ThirdPersonController::step_mode(MovementMode& mode) { mode.mode_fixed_update(); }

MovementMode* ThirdPersonController::active_mode() const {
    if (MovementMode* m = taken_over_.get()) return m;
    // With several fallback modes the first in component order wins, enabled or not.
    for (const auto& c : game_object().components())
        if (auto* m = c->as<MovementMode>(); m && m->is_fallback()) return m;
    return nullptr;
}

// Looked up here, with the controller, so that the movement modes and their controller do not
// include each other.
ThirdPersonController* MovementMode::controller() const {
    auto* c = game_object().get_component<ThirdPersonController>();
    if (!c)
        engine::log::warn_once(game_object().path() + ": a movement mode needs a ThirdPersonController on its object");
    return c;
}

void ThirdPersonController::take_over(MovementMode& mode) { taken_over_ = &mode; }

void ThirdPersonController::give_back(MovementMode& mode) {
    // Only the mode in charge can give it back; a late call from another mode changes nothing.
    if (taken_over_ == &mode) taken_over_ = nullptr;
}

glm::vec3 ThirdPersonController::move_direction() const {
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (engine::GameObject* cam = engine::find_with_tag("MainCamera")) {
        glm::vec3 f = cam->transform().forward();
        f.y = 0.0f;
        // A camera looking straight up or down has no horizontal heading, so the world axes stay
        // in use.
        if (glm::length(f) > 1e-4f) {
            forward = glm::normalize(f);
            // A quarter turn of forward about the vertical: (0,0,1) gives (1,0,0).
            right = glm::vec3(forward.z, 0.0f, -forward.x);
        }
    }
    glm::vec3 dir = forward * v + right * h;
    const float len = glm::length(dir);
    // Caps diagonals without losing partial tilt: h = v = 1 has length 1.41 and is cut to 1, while
    // 0.3 and 0.4 keep their 0.5.
    return len > 1.0f ? dir / len : dir;
}

void ThirdPersonController::face(const glm::vec3& direction, float dt) {
    glm::vec3 d{direction.x, 0.0f, direction.z};
    // A near-zero direction cannot be normalized, so the character keeps its facing.
    if (glm::length(d) < 1e-4f) return;
    const glm::quat target = glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
    // The share of the remaining turn made in this call: turnSpeed 10 and dt 0.02 give 0.2. The
    // clamp keeps a long step from overshooting.
    const float t = glm::clamp(turnSpeed * dt, 0.0f, 1.0f);
    transform().set_rotation(glm::slerp(transform().rotation(), target, t));
}

void ThirdPersonController::stand_still() {
    set_speed_parameter(0.0f);
    if (engine::Rigidbody* rb = body()) {
        const glm::vec3 vel = rb->velocity();
        // The vertical speed is kept so that falling goes on.
        rb->set_velocity({0.0f, vel.y, 0.0f});
    }
}

void ThirdPersonController::set_speed_parameter(float speed) {
    if (anim && anim->get_float("Speed") != speed) anim->set_float("Speed", speed);
}

engine::Rigidbody* ThirdPersonController::body() const { return game_object().get_component<engine::Rigidbody>(); }

BRAWL_COMPONENT(ThirdPersonController)
