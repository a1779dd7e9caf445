#pragma once
// One timed input of a scenario: read from a scenario file, written back as the same JSON by
// whoever records play (the page's inputs, the autopilot's hands), and applied at the input stage.
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/registry.h"

namespace engine {

class Runtime;
class Where;

struct ScenarioStep {
    enum class Kind { Tap, Call, Joystick, Key, Button, Move, Probe, Set };
    Kind kind = Kind::Tap;
    double at = 0;
    std::string selector;          // tap, call (may be empty: first of the type), move, probe, set
    std::optional<glm::vec2> point;       // tap at a point instead (UI units, y up)
    glm::vec2 screen{1280.0f, 720.0f};    // on a screen of this size
    std::string type, operation;   // call; set: type
    OpArg arg;                     // call
    glm::vec2 joystick{0.0f};
    input::Key key{};
    std::string button;            // a named input button ("Fly", "Jump", ...)
    double hold = 0;               // key or button: seconds held (0: one frame)
    std::optional<glm::vec3> to_position;
    std::string to_selector;
    glm::vec3 offset{0.0f};
    std::string field;             // set: the field of the type's component, which of them on the object
    int index = 0;
    nlohmann::json value;          // set: checked against the field
    std::string location;          // where in the scenario file, for messages

    // The step at `at`; throws ContentError naming the place.
    static ScenarioStep read(const nlohmann::json& j, const Where& at);
    // The step as a scenario file holds it: read() gives it back.
    nlohmann::json to_json() const;
    // Runs the step in the frame's input stage; a selector that names nothing is logged as an
    // error naming the step's place, and the run goes on.
    void apply(Runtime& rt) const;
    // The component a set step changes, if it is there now.
    Component* set_target(Runtime& rt) const;

    static ScenarioStep tap_path(double at, std::string path);
    static ScenarioStep tap_point(double at, glm::vec2 point, glm::vec2 screen);
    static ScenarioStep stick(double at, glm::vec2 v);
    static ScenarioStep press_key(double at, input::Key key, double hold);
    static ScenarioStep press_button(double at, std::string button, double hold);
    // Changes a field of the object at `path`: empty when it may, else why not (the type, the
    // field or the value refused).
    static std::string set(double at, std::string path, std::string type, int index, std::string field, nlohmann::json value,
                           ScenarioStep& out);
};

// Resolves a scenario selector: a path from a scene root, or "#Tag".
GameObject* select_object(Runtime& rt, const std::string& selector);
// The `probe` event's fields for an object.
nlohmann::ordered_json probe_fields(GameObject& obj);

}  // namespace engine
