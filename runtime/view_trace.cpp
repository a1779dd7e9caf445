/*
 * After each frame, compares what renderers and the active camera show with what was last
 * recorded, and traces the differences. The lists of watched objects are rebuilt only when one has
 * died or Object::made() has changed. Material checks go in two steps: a cheap comparison of raw
 * fields, then one of the serialised form, which decides whether a line is written.
 */
#include "runtime/view_trace.h"

#include <algorithm>
#include <array>

#include "engine/render.h"
#include "runtime/shown.h"
#include "runtime/trace.h"

namespace engine {

bool ViewTrace::SeenMaterial::same_raw(const Material* m) const {
    if (m != material) return false;
    if (!m) return true;
    // The same material object can be edited in place, so its fields are compared as well as its
    // pointer.
    return m->color == color && m->textures == textures && m->texture_offsets == offsets && m->texture_scales == tiling;
}

void ViewTrace::SeenMaterial::take_raw(const Material* m) {
    material = m;
    if (!m) return;
    color = m->color;
    textures = m->textures;
    offsets = m->texture_offsets;
    tiling = m->texture_scales;
}

void ViewTrace::after_frame(const std::vector<GameObject*>& roots, Trace& trace) {
    const bool gone = std::any_of(renderers_.begin(), renderers_.end(), [](const Watched& w) { return !w.renderer; }) ||
                      std::any_of(cameras_.begin(), cameras_.end(), [](const Ref<Camera>& c) { return !c; });
    // The rebuild must come before the checks, which use the watched references without testing
    // them for null.
    if (gone || Object::made() != made_) find_watched(roots);
    for (Watched& w : renderers_) check_materials(w, trace);
    check_camera(trace);
}

void ViewTrace::find_watched(const std::vector<GameObject*>& roots) {
    made_ = Object::made();
    std::vector<Watched> before = std::move(renderers_);
    // A moved-from vector has no guaranteed contents, so it is cleared before being filled again.
    renderers_.clear();
    cameras_.clear();
    for (GameObject* obj : objects_parents_first(roots)) {
        const Parts parts = parts_of(*obj);
        if (parts.camera) cameras_.emplace_back(parts.camera);
        if (!parts.renderer) continue;
        // A renderer watched before keeps what it showed; `before` is in the same order.
        auto it = std::find_if(before.begin(), before.end(), [&](const Watched& w) { return w.renderer == parts.renderer; });
        if (it != before.end()) {
            renderers_.push_back(std::move(*it));
        } else {
            // Marked fresh, so its first materials are recorded without writing a line.
            renderers_.push_back(Watched{parts.renderer, {}, true});
        }
    }
}

void ViewTrace::check_materials(Watched& w, Trace& trace) {
    Renderer& r = *w.renderer;
    bool fresh = w.fresh;
    w.fresh = false;
    // A changed number of slots makes all of them fresh: the new state becomes the baseline and no
    // lines are written for it.
    if (w.slots.size() != r.materials.size()) {
        w.slots.resize(r.materials.size());
        fresh = true;
    }
    for (size_t i = 0; i < r.materials.size(); ++i) {
        const Material* m = r.materials[i].get();
        SeenMaterial& slot = w.slots[i];
        if (!fresh && slot.same_raw(m)) continue;
        slot.take_raw(m);
        const GameObject& obj = r.game_object();
        // The page's fields of the slot, without its image address.
        nlohmann::ordered_json shown = shown_material(m);
        std::string text = shown.dump();
        // Raw fields can differ while the shown ones stay the same; then only the record is
        // updated.
        if (!fresh && text != slot.shown) {
            Trace::Fields line = {{"path", obj.path()}, {"slot", i}};
            for (auto& [k, v] : shown.items()) line[k] = v;
            trace.emit("material", std::move(line));
        }
        slot.shown = std::move(text);
    }
}

void ViewTrace::check_camera(Trace& trace) {
    Camera* c = nullptr;  // as active_camera() chooses
    for (const Ref<Camera>& ref : cameras_) {
        Camera* k = ref.get();
        if (k->enabled() && k->game_object().active_in_hierarchy() && (!c || k->shows_over(*c))) c = k;
    }
    const Handle id = c ? c->game_object().handle() : Handle{};
    const std::array<double, 3> lens =
        c ? std::array<double, 3>{round3(c->field_of_view), round3(c->near_clip), round3(c->far_clip)} : std::array<double, 3>{};
    // The lens is compared in the rounded form that is also written, so a change lost in rounding
    // gives no line.
    if (id == camera_ && lens == lens_) return;
    camera_ = id;
    lens_ = lens;
    // Losing the last usable camera writes a null path once; later frames match the stored empty
    // handle and zero lens.
    if (!c) {
        trace.emit("camera", {{"path", nullptr}});
        return;
    }
    trace.emit("camera", {{"path", c->game_object().path()}, {"fov", lens[0]}, {"near", lens[1]}, {"far", lens[2]}});
}

}  // namespace engine
