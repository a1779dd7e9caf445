#pragma once
// On-screen UI: rectangles, texts, images, buttons; and the immediate-mode GUI passes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/registry.h"

namespace engine {

// The rectangle of a UI element, in UI units (y up), placed in its parent's rectangle as mobile UI
// systems do: the anchors are points of the parent (0..1 on each axis); where the two anchors of an
// axis differ, the element stretches between them and `size` is added to that span. The pivot
// (0..1 of the element) sits at `anchored_position` from the anchor point.
class UiRect : public Component {
public:
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 anchored_position{0.0f};
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    static void reflect(TypeBuilder<UiRect>& t);
};

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string value);
    Color color;
    int font_size = 14;
    static void reflect(TypeBuilder<Text>& t);

private:
    friend class Runtime;  // traces a text changed while hidden once it is shown
    std::string text_;
    bool changed_while_hidden_ = false;
};

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    // Takes pointer input: a tap on it stops here and never reaches what lies beneath.
    bool raycast_target = true;
    float fill_amount() const { return fill_; }
    // Clamped to 0..1 when written; NaN is refused.
    void set_fill_amount(float value);
    static void reflect(TypeBuilder<Image>& t);

private:
    float fill_ = 1.0f;
};

// A click binding set in a scene file: an operation of a component on some object.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string type;       // component type name
    std::string operation;
    OpArg arg;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> on_click;

    // Listeners added by code run after the bindings of the scene file.
    void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // A tap at the centre of the button's rectangle: nothing unless the top-most element there
    // that takes pointer input is this button (or a part of it), and it is active in hierarchy,
    // enabled and interactable. Returns whether the click went through.
    bool tap();
    static void reflect(TypeBuilder<Button>& t);

private:
    friend class UiPointer;  // taps at a point once its hit test has found the button
    bool click();
    std::vector<std::function<void()>> listeners_;
};

namespace gui {
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};
// Valid inside on_gui. Draws nothing headless; calls are counted for tests.
void draw_texture(const Rect& r, const std::shared_ptr<Texture>& texture);
// True when the button was clicked during this pass (never, headless, unless a test says so).
bool button(const Rect& r, const std::string& label);
void label(const Rect& r, const std::string& text);
// 0 or 1: which of the two passes of this frame is running.
int pass();
float screen_width();
float screen_height();
}  // namespace gui

}  // namespace engine
