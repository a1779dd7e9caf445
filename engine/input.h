#pragma once
// Keys, the joystick and named axes for this frame.
#include <string_view>

#include <glm/glm.hpp>

namespace engine::input {

enum class Key { LeftArrow, RightArrow, UpArrow, DownArrow, Space, Escape, Return, A, D, S, W, F, E, Q, Count };

bool get_key(Key k);       // held
bool get_key_down(Key k);  // went down this frame
bool get_key_up(Key k);    // went up this frame
// The on-screen joystick's two axes, each in -1..1.
glm::vec2 joystick();
// "Horizontal" and "Vertical": the joystick, or the arrow keys when it is centred.
float get_axis(std::string_view name);
// A named button ("Fire1", "Jump", ...) pressed from a scenario or the autopilot.
bool get_button(std::string_view name);
bool get_button_down(std::string_view name);

}  // namespace engine::input
