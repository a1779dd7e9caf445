#pragma once
// The page's messages to the server, parsed and checked. Only inputs: a tap on a UI button, the
// on-screen stick, a key, a named input button, and a ping.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input.h"

namespace engine::live {

inline constexpr size_t max_message_bytes = 4096;

struct Message {
    enum class Kind { Tap, Stick, Key, Button, Ping };
    Kind kind = Kind::Ping;
    uint64_t id = 0;         // tap
    glm::vec2 stick{0.0f};   // stick, clamped to -1..1
    input::Key key{};        // key
    std::string button;      // button: Fly, Kick, Sprint
    bool down = false;       // key, button
    int64_t n = 0;           // ping
};

struct Parsed {
    std::optional<Message> message;
    std::string error;  // why it was refused, when there is no message
};

// Checks the text alone: size, JSON, `t`, fields and their types, key and button names.
Parsed parse_message(std::string_view text);

// Checks a tap's id against the scene (it names a live object that has a button); empty when
// the message may be applied.
std::string check_target(const Message& m);

}  // namespace engine::live
