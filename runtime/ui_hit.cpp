/*
 * Finds the element under a pointer by walking the active objects in drawing order and letting
 * each later hit replace the one before. From that element the search climbs to the nearest
 * enabled button, which is what a tap clicks. cover() runs the same search at a button's centre to
 * tell whether something else would get the tap.
 */
#include "runtime/ui_hit.h"

#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "runtime/services.h"

namespace engine {
namespace {

bool takes_pointer(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        // A disabled component is passed over, but another one on the same object can still take
        // the pointer.
        if (!c->enabled()) continue;
        if (dynamic_cast<const Button*>(c.get())) return true;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycast_target) return true;
    }
    return false;
}

// Visits `obj` (active in hierarchy, as its parent is) and what it draws over itself.
void visit(const GameObject& obj, const ScreenRect& parent, bool on_canvas, glm::vec2 point, const GameObject*& top) {
    // An inactive object hides its whole subtree.
    if (!obj.active_self()) return;
    const auto* ui = obj.get_component<UiRect>();
    const ScreenRect rect = ui ? place_rect(*ui, parent) : parent;
    on_canvas = on_canvas || ui;
    // Children are tested even when the point lies outside their parent's rectangle, so an element
    // that sticks out can still be hit.
    if (on_canvas && rect.contains(point) && takes_pointer(obj)) top = &obj;
    for (const Transform* child : obj.transform().children()) visit(child->game_object(), rect, on_canvas, point, top);
}

// Disabled buttons are climbed past. One that is enabled but not interactable is still returned,
// and its click() then does nothing.
Button* button_of(GameObject* target) {
    for (GameObject* o = target; o; o = o->parent())
        if (auto* b = o->get_component<Button>(); b && b->enabled()) return b;
    return nullptr;
}

bool on_canvas(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (o->get_component<UiRect>()) return true;
    return false;
}

}  // namespace

GameObject* UiPointer::target_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen) {
    const GameObject* top = nullptr;
    const ScreenRect whole{{0.0f, 0.0f}, screen};
    for (const GameObject* root : objects.roots()) visit(*root, whole, false, point, top);
    return const_cast<GameObject*>(top);
}

Button* UiPointer::button_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen) {
    return button_of(target_at(objects, point, screen));
}

Button* UiPointer::tap_at(const ObjectTable& objects, glm::vec2 point, glm::vec2 screen) {
    Button* b = button_at(objects, point, screen);
    if (b) b->click();
    return b;
}

GameObject* UiPointer::cover(const Button& button) {
    const GameObject& obj = button.game_object();
    Services* s = services_or_null();
    if (!s || !obj.active_in_hierarchy() || !on_canvas(obj)) return nullptr;
    GameObject* top = target_at(s->objects, screen_rect(obj).centre());
    // The top element may be an icon inside the button; climbing from it leads back to the button,
    // so it does not count as a cover.
    return button_of(top) == &button ? nullptr : top;
}

}  // namespace engine
