/*
 * Turns anchors, pivot and size into screen rectangles, working from the topmost ancestor down.
 */
#include "runtime/ui_layout.h"

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

ScreenRect place_rect(const UiRect& rect, const ScreenRect& parent) {
    // On one axis, with a parent from 0 to 200, anchors 0.25 and 0.75, size 20, pivot 0.5 and
    // position 10: span 100, extent 120, anchor 100, min 50.
    const glm::vec2 span = (rect.anchor_max - rect.anchor_min) * parent.size;
    const glm::vec2 anchor = parent.min + parent.size * (rect.anchor_min + (rect.anchor_max - rect.anchor_min) * rect.pivot);
    ScreenRect out;
    out.size = span + rect.size;
    out.min = anchor + rect.anchored_position - rect.pivot * out.size;
    return out;
}

ScreenRect screen_rect(const GameObject& obj, glm::vec2 screen) {
    const ScreenRect outer = obj.parent() ? screen_rect(*obj.parent(), screen) : ScreenRect{{0.0f, 0.0f}, screen};
    const auto* rect = obj.get_component<UiRect>();
    return rect ? place_rect(*rect, outer) : outer;
}

}  // namespace engine
