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
    enum class Kind { Tap, Stick, Key, Button, Ping, Speed, Step, Seek, TakeOver, Log, Inspect, Debug, Set, Fork, Save };
    Kind kind = Kind::Ping;
    uint64_t id = 0;         // tap on a button by id; inspect (0: none)
    std::optional<glm::vec2> point;              // tap at a point instead (UI units, y up)
    glm::vec2 screen{1280.0f, 720.0f};           // on the page's screen of this size
    glm::vec2 stick{0.0f};   // stick, clamped to -1..1
    input::Key key{};        // key
    std::string button;      // button: Fly, Kick, Sprint
    bool down = false;       // key, button
    int64_t n = 0;           // ping
    double speed = 1;        // speed: one of watch_speeds
    bool back = false;       // step: one frame back (a replay only)
    int64_t frame = 0;       // seek: the frame to show, >= 0; fork: the frame its edits apply at
    LogQuery log;            // log
    // debug: each asked for when present
    std::optional<bool> navmesh, paths;
    std::optional<std::vector<std::string>> fields;  // "Type.field", at most max_debug_fields
    // set, save: one change of a component's field (checked against the scene when it is taken)
    struct Edit {
        uint64_t id = 0;
        std::string component;
        int index = 0;  // which component of that type on the object
        std::string field;
        nlohmann::json value;
    };
    Edit edit;
    std::vector<Edit> edits;  // fork: 1..max_fork_edits
    bool clear = false;       // fork: ends it
    bool confirm = false;     // save: writes (else only shows what it would write)
};

inline constexpr size_t max_fork_edits = 32;

inline constexpr size_t max_debug_fields = 16;
// The largest side of a page's screen a tap may name, in UI units.
inline constexpr double max_screen_units = 100000;

// The speeds a watched run may go at, times the game's frame rate; 0 is paused.
inline constexpr double watch_speeds[] = {0, 0.25, 0.5, 1, 2, 4, 8, 16};

struct Parsed {
    std::optional<Message> message;
    std::string error;  // why it was refused, when there is no message
    // What an `error` refusing the message names it by: "of" its `t`, and its `n` and `id` where
    // it has them (an object when it has none of them).
    nlohmann::ordered_json request = nlohmann::ordered_json::object();
};

// Checks the text alone: size, JSON, `t`, fields and their types, key and button names.
Parsed parse_message(std::string_view text);

// Checks a tap's id against the scene (it names a live object that has a button); empty when
// the message may be applied.
std::string check_target(const Message& m);

}  // namespace engine::live
