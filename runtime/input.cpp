#include "runtime/input_state.h"

#include <cmath>

#include "runtime/runtime.h"

namespace engine {
namespace {
constexpr const char* key_names[] = {"LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space", "Escape", "Return",
                                     "A",         "D",          "S",       "W",         "F",     "E",      "Q"};
static_assert(sizeof(key_names) / sizeof(key_names[0]) == static_cast<size_t>(input::Key::Count));
}  // namespace

void InputState::new_frame(int64_t frame) {
    down.fill(false);
    up.fill(false);
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i] && release_at[i] != 0 && release_at[i] <= frame) {
            held[i] = false;
            up[i] = true;
            release_at[i] = 0;
        }
    }
    buttons_down.clear();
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
    button_release_at[name] = frame + std::max(frames, 1);
}

void InputState::press(input::Key k, int64_t frame, int frames) {
    const auto i = static_cast<size_t>(k);
    if (!held[i]) down[i] = true;
    held[i] = true;
    release_at[i] = static_cast<int>(frame + std::max(frames, 1));
}

bool key_from_name(std::string_view name, input::Key& out) {
    for (size_t i = 0; i < static_cast<size_t>(input::Key::Count); ++i) {
        if (name == key_names[i]) {
            out = static_cast<input::Key>(i);
            return true;
        }
    }
    return false;
}

const char* key_name(input::Key k) { return key_names[static_cast<size_t>(k)]; }

namespace input {
namespace {
InputState& state() { return Runtime::current().input_state(); }
}  // namespace

bool get_key(Key k) { return state().held[static_cast<size_t>(k)]; }
bool get_key_down(Key k) { return state().down[static_cast<size_t>(k)]; }
bool get_key_up(Key k) { return state().up[static_cast<size_t>(k)]; }
glm::vec2 joystick() { return state().joystick; }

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
