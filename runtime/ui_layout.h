#pragma once
// Where a UI rectangle lies on the screen, by the rule the browser page uses to draw it.
#include <glm/vec2.hpp>

namespace engine {

class GameObject;
class UiRect;

// The size of the screen that the root canvas is laid out on, in UI units.
inline constexpr glm::vec2 reference_screen{1280.0f, 720.0f};

// A rectangle on the screen: its bottom left corner and its size, UI units, y up.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 centre() const { return min + size * 0.5f; }
    // Edges included at the bottom left, left out at the top right, so neighbours never share a point.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max().x && p.y < max().y; }
};

// The rectangle of `rect` placed in its parent's. On each axis the anchors are points of the
// parent (0..1); the element's extent is the anchors' span plus `size`, and its pivot (0..1 of
// the element) sits at `anchored_position` from the anchor point: the point between the two
// anchors at the pivot's fraction, which is the anchor itself where both anchors agree.
ScreenRect place_rect(const UiRect& rect, const ScreenRect& parent);

// The screen rectangle of an object: its own UiRect placed in the rectangle of its nearest
// ancestor with one, the topmost in a screen of `screen` UI units (a page's window may be wider or
// taller than the reference). An object without a UiRect takes the rectangle it would lay its
// children out in.
ScreenRect screen_rect(const GameObject& obj, glm::vec2 screen = reference_screen);

}  // namespace engine
