#pragma once
// One way of moving a character (on foot, in the air). The character's ThirdPersonController
// runs every mode's per-frame work and the physics step of the mode in charge.
#include "engine/object.h"

class ThirdPersonController;

class MovementMode : public engine::Component {
public:
    // Every frame, after the controller has read its input, in charge or not (a mode may
    // decide here to take over).
    virtual void mode_update() {}
    // Every physics step while this mode is in charge.
    virtual void mode_fixed_update() {}
    // The mode in charge while no other has taken over (on foot).
    virtual bool is_fallback() const { return false; }

protected:
    // The controller on the same object; null (reported once) when the object lacks one. Defined
    // in ThirdPersonController.cpp, so this header and the controller's do not include each other.
    ThirdPersonController* controller() const;
};
