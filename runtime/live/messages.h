#pragma once
// The page's messages to the server, parsed and checked: inputs (a tap on a UI button, the
// on-screen stick, a key, a named input button), a ping, the speed and one-frame step of a
// watched run, the seek of a replayed one, the take-over of either, a page of a replayed run's
// log, what a page looks at (the inspected object, the debug overlays), and a field saved back
// into the content.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "runtime/live/run_log.h"

namespace engine::live {

inline constexpr size_t max_message_bytes = 4096;

struct Message {
    enum class Kind { Tap, Stick, Key, Button, Ping, Speed, Step, Seek, TakeOver, Log, Inspect, Debug, Save };
    Kind kind = Kind::Ping;
    uint64_t id = 0;         // tap on a button by id; inspect (0: none); save
    std::optional<glm::vec2> point;              // tap at a point instead (UI units, y up)
    glm::vec2 screen{1280.0f, 720.0f};           // on the page's screen of this size
    glm::vec2 stick{0.0f};   // stick, clamped to -1..1
    input::Key key{};        // key
    std::string button;      // button: Fly, Kick, Sprint
    bool down = false;       // key, button
    int64_t n = 0;           // ping
    double speed = 1;        // speed: one of watch_speeds
    bool back = false;       // step: one frame back (a replay only)
    int64_t frame = 0;       // seek: the frame to show, >= 0
    LogQuery log;            // log
    // debug: each asked for when present
    std::optional<bool> navmesh, paths;
    std::optional<std::vector<std::string>> fields;  // "Type.field", at most max_debug_fields
    // save: the `index`-th component of type `component` on object `id`, its `field`, the value
    // in the page's JSON form; written only when `confirm`
    std::string component, field_name;
    int index = 0;
    nlohmann::json value;
    bool confirm = false;
};

inline constexpr size_t max_debug_fields = 16;
// The largest side of a page's screen a tap may name, in UI units.
inline constexpr double max_screen_units = 100000;

// The speeds a watched run may go at, times the game's frame rate; 0 is paused.
inline constexpr double watch_speeds[] = {0, 0.25, 0.5, 1, 2, 4, 8, 16};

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
