/*
 * Toggles flight from the per-frame update, which runs whether or not this mode is in charge, so
 * the same button both starts and ends it. Taking off claims the controller and landing gives it
 * back.
 */
#include "kits/FlightMovement.h"

#include "engine/input.h"
#include "engine/time.h"
#include "kits/ThirdPersonController.h"

void FlightMovement::mode_update() {
    if (wants_toggle()) toggle();
}

bool FlightMovement::wants_toggle() { return engine::input::get_button_down("Fly"); }

void FlightMovement::toggle() {
    ThirdPersonController* c = controller();
    // Leaves before the flag flips, so without a controller the mode stays grounded.
    if (!c) return;
    flying_ = !flying_;
    engine::Rigidbody* rb = c->body();
    if (flying_) {
        c->take_over(*this);
        if (rb) {
            rb->set_use_gravity(false);
            const glm::vec3 vel = rb->velocity();
            // Drops any climb or fall at take-off but keeps the horizontal speed.
            rb->set_velocity({vel.x, 0.0f, vel.z});
        }
    } else {
        c->give_back(*this);
        if (rb) rb->set_use_gravity(true);
    }
    if (c->anim) c->anim->set_bool(flyParameter, flying_);
}

void FlightMovement::mode_fixed_update() {
    ThirdPersonController* c = controller();
    if (!c) return;
    const glm::vec3 dir = c->move_direction();
    c->set_speed_parameter(glm::length(dir));
    if (engine::Rigidbody* rb = c->body()) rb->set_velocity({dir.x * flySpeed, 0.0f, dir.z * flySpeed});
    c->face(dir, engine::time::fixed_delta());
}

BRAWL_COMPONENT(FlightMovement)
