#pragma once
// Which UI element a pointer reaches, the one rule for every tap: the page's, a scenario's, the
// autopilot's. Elements are drawn in hierarchy order (roots in order, a parent before its
// children, earlier siblings before later ones), so the last drawn element at a point is the
// top-most. Only elements on a canvas (an object with a UiRect, or under one) that take pointer
// input count: an enabled Button, or an enabled Image that is a raycast target. A panel's image
// thus stops a tap meant for the buttons beneath it; texts never do.
#include <glm/vec2.hpp>

#include "runtime/ui_layout.h"

namespace engine {

class Button;
class GameObject;
class ObjectTable;

class UiPointer {
public:
    // The top-most element taking pointer input at `point` (UI units, y up) on a screen of
    // `screen` units; null when none.
    static GameObject* target_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen = reference_screen);
    // The button a tap at `point` reaches: the target's own, or that of its nearest ancestor with
    // one (a button's icon passes the tap on to it); null when none.
    static Button* button_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen = reference_screen);
    // Taps at `point`: the button reached clicks (when usable). Returns the button reached.
    static Button* tap_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen = reference_screen);
    // What covers the centre of the button's rectangle on the reference screen: null when a tap
    // there reaches it, or when it lies on no canvas (nothing to hit-test it against).
    static GameObject* cover(const Button& button);
    static bool reachable(const Button& button) { return cover(button) == nullptr; }
};

}  // namespace engine
