#pragma once
// Third-person movement controller: reads the movement input and hands the character's body to
// one movement mode at a time (on foot by default, another mode may take over, such as flight).
// The character is a dynamic body with its rotation frozen; the modes move it by velocity.
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"

class MovementMode;

class ThirdPersonController : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;  // the character's; taken from the object when unset
    float h = 0.0f;                      // movement input of the frame, -1..1
    float v = 0.0f;
    bool sprint = false;
    float turnSpeed = 10.0f;  // how fast the character turns to its movement (1/s)

    void awake() override;
    void update() override;
    void fixed_update() override;

    // The mode in charge: the one that took over, else the ground movement.
    MovementMode* active_mode() const;
    void take_over(MovementMode& mode);
    void give_back(MovementMode& mode);

    // (h, v) turned into a world direction on the ground plane, relative to the main camera's
    // heading when there is one; length up to 1.
    glm::vec3 move_direction() const;
    // Turns the character towards a horizontal direction, at turnSpeed.
    void face(const glm::vec3& direction, float dt);
    // Holds the character still: "Speed" 0 and no horizontal velocity.
    void stand_still();
    // Sets the float "Speed" when it differs (keeps the trace to real changes).
    void set_speed_parameter(float speed);
    engine::Rigidbody* body() const;

    static void reflect(engine::TypeBuilder<ThirdPersonController>& t) {
        t.field("anim", &ThirdPersonController::anim)
            .field("h", &ThirdPersonController::h)
            .field("v", &ThirdPersonController::v)
            .field("sprint", &ThirdPersonController::sprint)
            .field("turnSpeed", &ThirdPersonController::turnSpeed);
    }

protected:
    // Fills h, v and sprint for the frame: the "Horizontal" and "Vertical" axes and the
    // "Sprint" button.
    virtual void read_input();
    // The physics step of the mode in charge.
    virtual void step_mode(MovementMode& mode);

private:
    engine::Ref<MovementMode> taken_over_;
};
