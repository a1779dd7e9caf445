/*
 * Reads the running scene the way a player would see it. One walk over the active objects gathers
 * usable buttons, non-empty texts and the arrow's heading into a snapshot that serves the button,
 * text and arrow queries until the frame count changes or look_again() is called. The hero, tagged
 * characters and camera heading bypass that snapshot and are read from the runtime at each call.
 */
#include "autopilot/Eyes.h"

#include "engine/ui.h"
#include "runtime/runtime.h"

namespace autopilot {
namespace {

// An empty caption counts as none. The fallback is the first bound action's operation, or the
// object's own name when nothing is bound.
std::string label_of(const engine::GameObject& o, const engine::Button& b) {
    if (auto* t = o.get_component_in_children<engine::Text>(); t && !t->text().empty()) return t->text();
    // No caption: the icon tells what the button does, as its bound action names it.
    return b.on_click.empty() ? o.name() : b.on_click.front().operation;
}

bool shown(const engine::GameObject& o) { return o.active_in_hierarchy(); }

// Where the direction arrow points, flattened; nullopt when it points straight up or down.
std::optional<glm::vec3> heading_of(const engine::Component& pod) {
    glm::vec3 f = pod.transform().forward();
    f.y = 0;
    // Normalizing a vector this short would divide by almost zero, so a vertical arrow gives no
    // heading.
    if (glm::length(f) < 1e-4f) return std::nullopt;
    return glm::normalize(f);
}

}  // namespace

// The returned reference points at the member snapshot, which the next refresh overwrites, so the
// public queries hand out copies.
const Eyes::Screen& Eyes::look() const {
    if (seen_frame_ == rt_.frame_count()) return screen_;
    seen_frame_ = rt_.frame_count();
    screen_ = {};
    bool arrow_seen = false;
    // Every component of the shown objects, parents first: an inactive object hides its subtree,
    // so the walk leaves it out whole.
    auto walk = [&](auto& self, const engine::GameObject& o) -> void {
        if (!o.active_self()) return;
        for (const auto& owned : o.components()) {
            engine::Component* c = owned.get();
            if (auto* b = c->as<engine::Button>()) {
                if (b->enabled() && b->interactable) screen_.buttons.push_back({o.path(), label_of(o, *b), b});
            } else if (auto* t = c->as<engine::Text>()) {
                if (!t->text().empty()) screen_.texts.push_back(t->text());
            } else if (!arrow_seen && c->type().name == "TargetPod") {
                // Set before the heading is known: the first pod in walk order decides, even when
                // it yields nullopt.
                arrow_seen = true;
                screen_.arrow = heading_of(*c);
            }
        }
        for (const engine::Transform* child : o.transform().children()) self(self, child->game_object());
    };
    for (const engine::GameObject* root : rt_.roots()) walk(walk, *root);
    return screen_;
}

// With duplicate labels the first in walk order wins, so a parent's button comes before its
// descendants'.
std::optional<SeenButton> Eyes::button(std::string_view label) const {
    for (auto& b : look().buttons)
        if (b.label == label) return b;
    return std::nullopt;
}

std::optional<SeenButton> Eyes::button_like(std::string_view part) const {
    for (auto& b : look().buttons)
        if (b.label.find(part) != std::string::npos) return b;
    return std::nullopt;
}

std::optional<SeenButton> Eyes::button_at(std::string_view path) const {
    for (auto& b : look().buttons)
        if (b.path == path) return b;
    return std::nullopt;
}

std::vector<std::string> Eyes::texts() const { return look().texts; }

std::string Eyes::screen() const { return rt_.active_scene_name(); }

std::optional<glm::vec3> Eyes::hero() const {
    engine::GameObject* h = rt_.find_with_tag("Player");
    if (!h || !shown(*h)) return std::nullopt;
    return h->transform().position();
}

std::vector<SeenCharacter> Eyes::visible(std::string_view tag) const {
    std::vector<SeenCharacter> out;
    glm::vec3 eye(0.0f);
    if (engine::GameObject* cam = rt_.find_with_tag("MainCamera"); cam && view_distance_ > 0) eye = cam->transform().position();
    // The heading is flat and of unit length, which lets the dot product below be compared
    // directly with a cosine.
    const glm::vec3 heading = camera_axes().first;
    for (engine::GameObject* o : rt_.find_all_with_tag(tag)) {
        if (!shown(*o)) continue;
        const glm::vec3 p = o->transform().position();
        if (view_distance_ > 0) {
            glm::vec3 to = p - eye;
            to.y = 0;
            const float d = glm::length(to);
            // Distance and angle ignore height. With view_cos_ at 0.5, a character more than 60
            // degrees off the heading is skipped. One practically at the eye passes, as it has no
            // direction to divide out.
            if (d > view_distance_ || (d > 1e-3f && glm::dot(to / d, heading) < view_cos_)) continue;
        }
        out.push_back({p, o->tag(), o->path()});
    }
    return out;
}

std::optional<glm::vec3> Eyes::arrow() const { return look().arrow; }

std::pair<glm::vec3, glm::vec3> Eyes::camera_axes() const {
    glm::vec3 f(0, 0, 1);
    if (engine::GameObject* cam = rt_.find_with_tag("MainCamera"); cam && shown(*cam)) {
        f = cam->transform().forward();
        f.y = 0;
        // A camera looking straight up or down has no ground heading, so +Z stands in, as it does
        // when no camera is shown.
        f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
    }
    // Right is forward turned a quarter on the ground: (0, 0, 1) gives (1, 0, 0).
    return {f, glm::vec3(f.z, 0, -f.x)};
}

}  // namespace autopilot
