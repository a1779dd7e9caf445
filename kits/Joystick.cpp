/*
 * Maps the input drag to clamped axes and moves the knob from its recorded start position.
 */
#include "kits/Joystick.h"

#include "engine/input.h"

void Joystick::start() {
    if (stick) stick_start_ = stick->anchored_position;
    if (stickBase) base_start_ = stickBase->anchored_position;
}

void Joystick::update() {
    const glm::vec2 drag = engine::input::joystick();
    // `last_drag_` survives a reset, so a drag held unchanged afterwards does not push the knob
    // out again.
    if (drag == last_drag_) return;
    last_drag_ = drag;
    axes_ = glm::clamp(drag, -1.0f, 1.0f);
    if (stick) stick->anchored_position = stick_start_ + axes_ * range;
}

void Joystick::Joystickintialposition() {
    axes_ = glm::vec2(0.0f);
    if (stick) stick->anchored_position = stick_start_;
    if (stickBase) stickBase->anchored_position = base_start_;
}

BRAWL_COMPONENT(Joystick)
