/*
 * Turns the input direction into a horizontal velocity each physics step and derives the
 * animator's speed and the footsteps from the same value.
 */
#include "kits/GroundMovement.h"

#include "engine/time.h"
#include "kits/ThirdPersonController.h"

void GroundMovement::mode_fixed_update() {
    ThirdPersonController* c = controller();
    if (!c) return;
    const glm::vec3 dir = c->move_direction();
    const float amount = glm::length(dir);
    const float speed = (run || c->sprint ? runSpeed : walkSpeed) * amount;
    c->set_speed_parameter(speed);
    if (engine::Rigidbody* rb = c->body()) {
        // `speed` already includes the stick amount, so `dir` is normalized first. Running at half
        // stick gives 0.5 * 6 = 3 units per second.
        const glm::vec3 horizontal = amount > 0.0f ? dir / amount * speed * moveScale : glm::vec3(0.0f);
        // Keeps the vertical velocity so that gravity still acts.
        rb->set_velocity({horizontal.x, rb->velocity().y, horizontal.z});
    }
    c->face(dir, engine::time::fixed_delta());
    if (!footstep) return;
    if (speed > 0.1f && !footstep->is_playing()) footstep->play();
    else if (speed <= 0.1f) stop_footsteps();
}

void GroundMovement::stop_footsteps() {
    if (footstep && footstep->is_playing()) footstep->stop();
}

BRAWL_COMPONENT(GroundMovement)
