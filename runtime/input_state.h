#pragma once
// This frame's input, written by the input driver in the input stage of the frame.
#include <array>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/input.h"

namespace engine {

struct InputState {
    std::array<bool, static_cast<size_t>(input::Key::Count)> held{};
    std::array<bool, static_cast<size_t>(input::Key::Count)> down{};
    std::array<bool, static_cast<size_t>(input::Key::Count)> up{};
    std::array<int, static_cast<size_t>(input::Key::Count)> release_at{};  // frame a tapped key goes up
    glm::vec2 joystick{0.0f};
    std::map<std::string, bool> buttons_held;
    std::map<std::string, bool> buttons_down;
    std::map<std::string, int64_t> button_release_at;

    // Called at the start of the input stage: "went down/up this frame" only lasts a frame.
    void new_frame(int64_t frame);
    // A key pressed now and released after `frames` frames (1: a tap).
    void press(input::Key k, int64_t frame, int frames = 1);
    void press_button(const std::string& name, int64_t frame, int frames = 1);
    // Held from now until release (a page's key or button down, then up). A release in the
    // frame of the press lets it go at the next frame, as a one-frame tap does.
    void hold(input::Key k);
    void release(input::Key k, int64_t frame);
    void hold_button(const std::string& name);
    void release_button(const std::string& name, int64_t frame);
};

// Key names as scenarios write them ("RightArrow", "Space", ...); false when unknown.
bool key_from_name(std::string_view name, input::Key& out);
const char* key_name(input::Key k);

}  // namespace engine
