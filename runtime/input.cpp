/*
 * Keeps which keys and buttons are held and which changed this frame, and answers the game's input
 * queries from that state. new_frame() has to run before the frame's presses and releases: it
 * clears the last frame's changes and carries out the releases that have come due. press() sets a
 * release frame in advance, while hold() leaves the key down until release(). The query functions
 * read the state of the current Runtime.
 */
#include "runtime/input_state.h"

#include <cmath>

#include "runtime/runtime.h"

namespace engine {

void InputState::new_frame(int64_t frame) {
    down.fill(false);
    up.fill(false);
    for (size_t i = 0; i < held.size(); ++i) {
        // A release_at of 0 means none is planned. A key pressed at frame 10 for 3 frames gets 13:
        // held in 10, 11 and 12, up in 13.
        if (held[i] && release_at[i] != 0 && release_at[i] <= frame) {
            held[i] = false;
            up[i] = true;
            release_at[i] = 0;
        }
    }
    buttons_down.clear();
    // Buttons have no "went up" state, and one without an entry here has no planned release.
    for (auto it = button_release_at.begin(); it != button_release_at.end();) {
        if (it->second <= frame) {
            buttons_held[it->first] = false;
            it = button_release_at.erase(it);
        } else {
            ++it;
        }
    }
}

void InputState::press_button(const std::string& name, int64_t frame, int frames) {
    if (!buttons_held[name]) buttons_down[name] = true;
    buttons_held[name] = true;
    // Zero or negative frames count as 1. Pressing a held button again replaces its release frame
    // without a new "down".
    button_release_at[name] = frame + std::max(frames, 1);
}

void InputState::press(input::Key k, int64_t frame, int frames) {
    const auto i = static_cast<size_t>(k);
    if (!held[i]) down[i] = true;
    held[i] = true;
    release_at[i] = static_cast<int>(frame + std::max(frames, 1));
}

void InputState::hold(input::Key k) {
    const auto i = static_cast<size_t>(k);
    if (!held[i]) down[i] = true;
    held[i] = true;
    // Cancels a release planned by an earlier press().
    release_at[i] = 0;
}

void InputState::release(input::Key k, int64_t frame) {
    const auto i = static_cast<size_t>(k);
    if (!held[i]) return;
    // Pressed in this same frame: letting go now would hide the press from get_key(), so
    // new_frame() does it in the next frame.
    if (down[i]) {
        release_at[i] = static_cast<int>(frame + 1);
        return;
    }
    held[i] = false;
    up[i] = true;
    release_at[i] = 0;
}

void InputState::hold_button(const std::string& name) {
    if (!buttons_held[name]) buttons_down[name] = true;
    buttons_held[name] = true;
    // Drops a planned release, which would otherwise end the hold early.
    button_release_at.erase(name);
}

void InputState::release_button(const std::string& name, int64_t frame) {
    if (!buttons_held[name]) return;
    if (buttons_down[name]) {
        button_release_at[name] = frame + 1;
        return;
    }
    buttons_held[name] = false;
}

namespace input {
namespace {
InputState& state() { return Runtime::current().input_state(); }
}  // namespace

bool get_key(Key k) { return state().held[static_cast<size_t>(k)]; }
bool get_key_down(Key k) { return state().down[static_cast<size_t>(k)]; }
bool get_key_up(Key k) { return state().up[static_cast<size_t>(k)]; }
glm::vec2 joystick() { return state().joystick; }

// A joystick off centre wins over the arrow keys. Opposite keys held together cancel to 0, and an
// unknown axis name gives 0.
float get_axis(std::string_view name) {
    const InputState& s = state();
    auto keys = [&](Key neg, Key pos) {
        return (s.held[static_cast<size_t>(pos)] ? 1.0f : 0.0f) - (s.held[static_cast<size_t>(neg)] ? 1.0f : 0.0f);
    };
    if (name == "Horizontal") return s.joystick.x != 0 ? s.joystick.x : keys(Key::LeftArrow, Key::RightArrow);
    if (name == "Vertical") return s.joystick.y != 0 ? s.joystick.y : keys(Key::DownArrow, Key::UpArrow);
    return 0.0f;
}

bool get_button(std::string_view name) {
    auto& b = state().buttons_held;
    // find() rather than [], so asking about an unknown button adds no entry.
    auto it = b.find(std::string(name));
    return it != b.end() && it->second;
}

bool get_button_down(std::string_view name) {
    auto& b = state().buttons_down;
    auto it = b.find(std::string(name));
    return it != b.end() && it->second;
}

}  // namespace input
}  // namespace engine
