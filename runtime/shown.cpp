/*
 * Turns scene objects and materials into rounded values and JSON for display. Objects are listed
 * parents first, each object's components are sorted into Parts by a cached bit mask per type, and
 * materials are reduced to name, colour and main texture placement. The numeric JSON helpers pass
 * through round_to, so equal values look the same wherever they are written.
 */
#include "runtime/shown.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
namespace {

// Which kinds of Parts a component type is, worked out once per type.
constexpr unsigned renderer_kind = 1, camera_kind = 2, animator_kind = 4, particles_kind = 8, rect_kind = 16, text_kind = 32,
                   image_kind = 64, button_kind = 128;

// The dynamic_casts run once per type, for its first component seen; later ones only look up the
// mask. Bits combine, so a type that is both a rect and a text gets 16 | 32 = 48.
unsigned kinds_of(Component& c) {
    static std::unordered_map<const TypeInfo*, unsigned> known;
    auto [it, fresh] = known.try_emplace(&c.type(), 0u);
    if (fresh) {
        Component* p = &c;
        it->second = (dynamic_cast<Renderer*>(p) ? renderer_kind : 0) | (dynamic_cast<Camera*>(p) ? camera_kind : 0) |
                     (dynamic_cast<Animator*>(p) ? animator_kind : 0) | (dynamic_cast<ParticleSystem*>(p) ? particles_kind : 0) |
                     (dynamic_cast<UiRect*>(p) ? rect_kind : 0) | (dynamic_cast<Text*>(p) ? text_kind : 0) |
                     (dynamic_cast<Image*>(p) ? image_kind : 0) | (dynamic_cast<Button*>(p) ? button_kind : 0);
    }
    return it->second;
}

// The static_cast is valid because the kind bit was set by a successful dynamic_cast to the same
// class. A filled slot is kept, so the first component of a kind wins.
template <class T> void take(T*& slot, Component* c, unsigned kinds, unsigned kind) {
    if (!slot && (kinds & kind)) slot = static_cast<T*>(c);
}

}  // namespace

double round_to(double v, double scale) {
    if (!std::isfinite(v)) return 0.0;
    // With scale 1000, 1.23456 becomes 1235 / 1000 = 1.235, while -0.0001 rounds to -0, which the
    // next line turns into 0.
    const double r = std::round(v * scale) / scale;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

double round3(double v) { return round_to(v, 1e3); }
nlohmann::ordered_json vec_json(const glm::vec2& v) { return {round3(v.x), round3(v.y)}; }
nlohmann::ordered_json vec_json(const glm::vec3& v) { return {round3(v.x), round3(v.y), round3(v.z)}; }
nlohmann::ordered_json rot_json(const glm::quat& q) { return {round_to(q.x, 1e4), round_to(q.y, 1e4), round_to(q.z, 1e4), round_to(q.w, 1e4)}; }
nlohmann::ordered_json color_json(const Color& c) { return {round3(c.r), round3(c.g), round3(c.b), round3(c.a)}; }

std::vector<GameObject*> objects_parents_first(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> out;
    std::vector<Transform*> stack;
    // Roots and children are pushed in reverse because the stack pops the last one first. Roots A
    // (with children B and C) and D come out as A, B, C, D.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        out.push_back(&t->game_object());
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

Parts parts_of(const GameObject& obj) {
    Parts p;
    for (auto& c : obj.components()) {
        const unsigned k = kinds_of(*c);
        if (!k) continue;
        take(p.renderer, c.get(), k, renderer_kind);
        take(p.camera, c.get(), k, camera_kind);
        take(p.animator, c.get(), k, animator_kind);
        take(p.particles, c.get(), k, particles_kind);
        take(p.rect, c.get(), k, rect_kind);
        take(p.text, c.get(), k, text_kind);
        take(p.image, c.get(), k, image_kind);
        take(p.button, c.get(), k, button_kind);
    }
    return p;
}

namespace {
// Returns a pointer into the table, valid only while that entry exists, or null when there is
// none.
template <class Table> const typename Table::mapped_type* main_entry(const Table& table) {
    for (const auto& [property, value] : table)
        if (property.size() == 8 && std::memcmp(property.data(), "_MainTex", 8) == 0) return &value;
    return nullptr;
}
}  // namespace

// Missing entries leave the defaults: no texture, offset 0 and tiling 1.
MainTexture main_texture_of(const Material& m) {
    MainTexture out;
    out.texture = main_entry(m.textures);
    if (const auto* o = main_entry(m.texture_offsets)) out.offset = *o;
    if (const auto* t = main_entry(m.texture_scales)) out.tiling = *t;
    return out;
}

nlohmann::ordered_json shown_material(const Material* m, const nlohmann::ordered_json* img) {
    nlohmann::ordered_json j;
    if (!m) {
        j = {{"name", nullptr}, {"color", color_json(Color{})}, {"tex", nullptr}};
    } else {
        const auto tex = m->main_texture();
        j = {{"name", m->name}, {"color", color_json(m->color)}, {"tex", tex ? nlohmann::ordered_json(tex->name) : nlohmann::ordered_json()}};
    }
    // Added at this point because ordered_json keeps insertion order, which puts img between tex
    // and off.
    if (img) j["img"] = *img;
    if (!m) {
        j["off"] = {0, 0};
        j["tile"] = {1, 1};
        return j;
    }
    const auto tile = m->texture_scales.find("_MainTex");
    j["off"] = vec_json(m->texture_offset());
    j["tile"] = vec_json(tile == m->texture_scales.end() ? glm::vec2(1.0f) : tile->second);
    return j;
}

}  // namespace engine
