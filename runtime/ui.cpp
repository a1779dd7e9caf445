/*
 * Holds the behaviour of the UI components: setters that trace real changes, and the button's
 * route from a tap to its calls. A tap first has to reach the button through UiPointer; click()
 * skips that test and runs the bindings, then the listeners. The setters also work with no
 * services running, in which case nothing is traced.
 */
#include "engine/ui.h"

#include <cmath>

#include "engine/log.h"
#include "runtime/services.h"
#include "runtime/trace.h"
#include "runtime/ui_hit.h"

namespace engine {

void UiRect::reflect(TypeBuilder<UiRect>& t) {
    t.field("size", &UiRect::size)
        .field("anchored_position", &UiRect::anchored_position)
        .field("anchor_min", &UiRect::anchor_min)
        .field("anchor_max", &UiRect::anchor_max)
        .field("pivot", &UiRect::pivot);
}
BRAWL_COMPONENT(UiRect)

void Text::set_text(std::string value) {
    // Setting the same text again neither writes a line nor alters changed_while_hidden_.
    if (value == text_) return;
    text_ = std::move(value);
    // Kept untraced too: a trace that starts later (a replay's fork) writes what a whole one would.
    changed_while_hidden_ = !game_object().active_in_hierarchy();
    Services* s = services_or_null();
    Trace* trace = s ? s->traces.trace("text") : nullptr;
    if (trace && !changed_while_hidden_) trace->emit("text", {{"path", game_object().path()}, {"value", text_}});
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_).field("color", &Text::color).field("font_size", &Text::font_size);
}
BRAWL_COMPONENT(Text)

void Image::set_fill_amount(float value) {
    // NaN has to be caught first: clamp would let it through, and it never equals fill_.
    // Infinities are simply clamped to 0 or 1.
    if (std::isnan(value)) {
        if (Services* s = services_or_null()) s->objects.refuse_non_finite(*this, "fill amount");
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.5 on a full image is no change and writes no line.
    if (value == fill_) return;
    fill_ = value;
    Services* s = services_or_null();
    if (Trace* t = s ? s->traces.trace("fill") : nullptr) t->emit("fill", {{"path", game_object().path()}, {"value", fill_}});
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fill_amount", &Image::fill_)
        .field("raycast_target", &Image::raycast_target);
}
BRAWL_COMPONENT(Image)

bool Button::tap() { return UiPointer::reachable(*this) && click(); }

bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    ObjectTable& objects = services().objects;
    // Runs over a copy, as a called operation may change on_click and invalidate the iteration.
    for (const ButtonBinding& b : std::vector<ButtonBinding>(on_click)) {
        GameObject* target = b.target.get();
        // Target, component and operation are looked up at each click. If one is missing, the
        // binding is logged and the next ones still run.
        Component* c = target ? target->get_component_by_name(b.type) : nullptr;
        const OpInfo* op = c ? c->type().find_op(b.operation) : nullptr;
        if (!op) {
            log::error("button " + game_object().path() + ": no " + b.type + "." + b.operation + " to call");
            continue;
        }
        OpArg arg = b.arg;
        // An object argument is stored as a path and resolved now, so it names what is at that
        // path at the time of the click.
        if (arg.kind == ArgKind::Object) arg.object = objects.find_by_path(arg.s);
        try {
            // An exception from one binding is reported against its component and does not stop
            // the others.
            op->call(*c, arg);
        } catch (const std::exception& e) {
            objects.report_exception(*c, e);
        }
    }
    for (auto& listener : std::vector<std::function<void()>>(listeners_)) listener();
    return true;
}

void Button::reflect(TypeBuilder<Button>& t) { t.field("interactable", &Button::interactable); }
BRAWL_COMPONENT(Button)

namespace gui {
void draw_texture(const Rect&, const std::shared_ptr<Texture>&) {}
bool button(const Rect&, const std::string&) { return false; }
void label(const Rect&, const std::string&) {}
int pass() { return services().clock.gui_pass(); }
// Width and height equal reference_screen in runtime/ui_layout.h; change them together.
float screen_width() { return 1280.0f; }
float screen_height() { return 720.0f; }
}  // namespace gui

}  // namespace engine
