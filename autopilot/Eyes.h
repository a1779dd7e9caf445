#pragma once
// What a player sees on the screen: shown and usable buttons with their labels (or icons),
// texts, bars, and where visible characters and markers stand. Nothing else of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Button;
class Runtime;
}  // namespace engine

namespace autopilot {

struct SeenButton {
    std::string path;   // where it is on the screen (its selector)
    std::string label;  // its caption, or the name of its icon when it has none
    engine::Button* button = nullptr;
};

struct SeenCharacter {
    glm::vec3 position{0.0f};
    std::string tag;
    std::string path;
};

// One look at the screen serves a whole frame, until the player taps something: a tap can open
// a panel at once.
class Eyes {
public:
    explicit Eyes(engine::Runtime& rt) : rt_(rt) {}
    void look_again() { seen_frame_ = -1; }

    std::optional<SeenButton> button(std::string_view label) const;
    // A shown button whose label or icon contains `part` (case-sensitive).
    std::optional<SeenButton> button_like(std::string_view part) const;
    // The shown, usable button at a selector path.
    std::optional<SeenButton> button_at(std::string_view path) const;
    // Every shown text.
    std::vector<std::string> texts() const;
    std::string screen() const;  // the name of the screen (scene) shown

    std::optional<glm::vec3> hero() const;
    std::vector<SeenCharacter> visible(std::string_view tag) const;
    // From now on characters count as visible only within `distance` of the camera and inside
    // the cone around its heading whose half angle has cosine `cos`.
    void limit_view(float distance, float cos) {
        view_distance_ = distance;
        view_cos_ = cos;
    }
    // Where the direction arrow points from the hero, flattened; nullopt when none is shown.
    std::optional<glm::vec3> arrow() const;
    // The main camera's heading on the ground plane (forward and right).
    std::pair<glm::vec3, glm::vec3> camera_axes() const;

private:
    struct Screen {
        std::vector<SeenButton> buttons;
        std::vector<std::string> texts;
        std::optional<glm::vec3> arrow;
    };
    const Screen& look() const;

    engine::Runtime& rt_;
    mutable Screen screen_;
    mutable int64_t seen_frame_ = -1;
    float view_distance_ = 0;  // 0: no limit
    float view_cos_ = -1;
};

}  // namespace autopilot
