#pragma once
// On-screen joystick: follows the player's drag of the stick and reports two axes in -1..1.
// Putting it back to rest holds both axes at 0 until the player drags again.
#include "engine/registry.h"
#include "engine/ui.h"

class Joystick : public engine::Component {
public:
    engine::Ref<engine::UiRect> stick;      // the knob; may be unset
    engine::Ref<engine::UiRect> stickBase;  // the ring the knob moves in; may be unset
    float range = 50.0f;                    // knob travel at full deflection, UI units

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    // Puts the stick and its base back at their start positions and both axes at 0.
    void Joystickintialposition();

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Joystick>& t) {
        t.field("stick", &Joystick::stick)
            .field("stickBase", &Joystick::stickBase)
            .field("range", &Joystick::range)
            .op("Joystickintialposition", &Joystick::Joystickintialposition);
    }

private:
    glm::vec2 axes_{0.0f};
    glm::vec2 last_drag_{0.0f};  // the drag as last seen; a reset waits for it to change
    glm::vec2 stick_start_{0.0f};
    glm::vec2 base_start_{0.0f};
};
