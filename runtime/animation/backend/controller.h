#pragma once
// Animation controllers as data: parameters, the states of layer 0, transitions and events,
// read from the files of content/animators/.
//
// File format (JSON; every key not listed here is an error):
//
// {
//   "avatar": "Hero",                    skeleton definition the animations play on (default "")
//   "root_motion": false,                 stored and reported (default false)
//   "parameters": [                       names are unique
//     {"name": "HitNumber", "type": "int", "default": 0},
//     {"name": "Speed", "type": "float", "default": 0.0},
//     {"name": "Ruri", "type": "bool", "default": false},
//     {"name": "HitTrigger", "type": "trigger"}        a trigger has no default; it starts unset
//   ],
//   "default_state": "Idle",              the state entered first
//   "states": [                           at least one; names are unique
//     {"name": "Punch 1",
//      "tag": "HitTag",                   optional (default "")
//      "length": 1.0,                     seconds for one pass, at least 0.01
//      "loop": false,                     default false; a state that does not loop stops at 1
//      "speed": 1.0,                      playback rate, 0 to 100 (default 1)
//      "ignore_any_state": false,         true: no any-state transition leaves this state
//      "events": [                        operations called when a pass crosses "time" (0 to 1)
//        {"time": 0.0, "operation": "LookAtEnemy"},
//        {"time": 0.5, "operation": "Shake", "float": 0.2}   at most one argument:
//      ],                                                   "int", "float" or "string"
//      "curves": [ CURVE... ],            moves of child objects while the state plays
//      "transitions": [ TRANSITION... ]}  checked in file order
//   ],
//   "any_state": [ TRANSITION... ]        checked before the current state's, in file order
// }
//
// TRANSITION:
//   {"to": "Idle",                        a state of this file
//    "conditions": [CONDITION...],        all must hold (default: none)
//    "exit_time": 0.9,                    optional, 0 to 1: the source state's normalised time
//                                         must have reached it (within the current pass when
//                                         the source loops)
//    "duration": 0.1,                     seconds of blending (default 0); until it has passed
//                                         the source is still the current state
//    "can_reenter": true}                 any-state only: may restart the current state
//   A transition needs a condition or an exit time.
//
// CURVE: {"target": "RightHand",         a child object, by its path from the animator's object;
//                                        at most one curve per target in a state
//         "limb": "arm.r",               optional: "arm.r", "arm.l", "leg.r" or "leg.l", the
//                                        figure's limb that the page reaches for the target with
//         "keys": [{"t": 0.0, "position": [x, y, z], "rotation": [x, y, z]}, ...]}
//   At least one key, t from 0 to 1 and rising from key to key. Position in the animator
//   object's frame, rotation in Euler degrees as everywhere in content. Between keys the values
//   go linearly; before the first and after the last key they hold the end key's.
//
// CONDITION: {"parameter": NAME, "mode": MODE, "value": V}
//   int:     "equals", "not_equals", "greater", "less", with an integer value
//   float:   "greater", "less", with a number value
//   bool:    "true", "false", no value
//   trigger: "set", no value; taking the transition resets the trigger
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::backend::anim {

enum class ParamType { Int, Float, Bool, Trigger };
const char* param_type_name(ParamType type);

struct Parameter {
    std::string name;
    ParamType type = ParamType::Int;
    int default_int = 0;
    float default_float = 0.0f;
    bool default_bool = false;
};

enum class ConditionMode { Equals, NotEquals, Greater, Less, True, False, Set };

struct Condition {
    int parameter = 0;  // index into ControllerData::parameters
    ConditionMode mode = ConditionMode::Set;
    int int_value = 0;
    float float_value = 0.0f;
};

struct Transition {
    int to = 0;  // index into ControllerData::states
    std::vector<Condition> conditions;
    std::optional<float> exit_time;
    float duration = 0.0f;
    bool can_reenter = false;
};

enum class ArgType { None, Int, Float, String };

struct EventArg {
    ArgType type = ArgType::None;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

struct StateEvent {
    float time = 0.0f;  // normalised, 0 to 1
    std::string operation;
    EventArg arg;
};

struct CurveKey {
    float t = 0.0f;  // normalised time of the state, 0 to 1
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
};

struct Curve {
    int target = 0;  // index into ControllerData::curve_targets
    std::string limb;  // "" when no limb of the page's figure follows it
    std::vector<CurveKey> keys;  // t rising
};

// The pose of a curve at normalised time `t` of its state: linear between keys, holding the end
// keys outside them. A looping state samples each pass alike.
CurveKey sample(const Curve& c, double t, bool loop);

struct State {
    std::string name;
    std::string tag;
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    bool ignore_any_state = false;
    std::vector<StateEvent> events;  // sorted by time; equal times keep file order
    std::vector<Curve> curves;
    std::vector<Transition> transitions;

    const Curve* curve_for(int target) const;
};

struct ControllerData {
    std::string source;  // the file name, for messages
    std::string avatar;
    bool root_motion = false;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> any_state;
    int default_state = 0;
    std::vector<std::string> curve_targets;  // every object a curve moves, first-seen order

    // Index of the named parameter or state, or -1.
    int find_parameter(std::string_view name) const;
    int find_state(std::string_view name) const;
};

struct ParseResult {
    std::shared_ptr<const ControllerData> controller;  // null on error
    std::string error;  // "FILE: /json/pointer: what was expected"
};

// Reads a controller file's text; file_name only names the file in messages.
ParseResult parse_controller(std::string_view json_text, std::string_view file_name);

}  // namespace engine::backend::anim
