#include "runtime/live/mirror.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "runtime/animation/animation_system.h"
#include "runtime/animation/backend/instance.h"
#include "runtime/live/ids.h"
#include "runtime/runtime.h"

namespace engine::live {
namespace {

bool moved(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x > Mirror::position_epsilon || d.y > Mirror::position_epsilon || d.z > Mirror::position_epsilon;
}

bool moved(const glm::vec2& a, const glm::vec2& b) { return moved(glm::vec3(a, 0), glm::vec3(b, 0)); }

bool turned(const glm::quat& a, glm::quat b) {
    if (glm::dot(a, b) < 0) b = -b;  // q and -q are the same rotation
    const glm::vec4 d = glm::abs(glm::vec4(a.x, a.y, a.z, a.w) - glm::vec4(b.x, b.y, b.z, b.w));
    return std::max({d.x, d.y, d.z, d.w}) > Mirror::rotation_epsilon;
}

void add(json* out, const char* key, json entry) {
    if (out) (*out)[key].push_back(std::move(entry));
}

}  // namespace

Mirror::SentCamera Mirror::as_sent(const Camera* c) {
    if (!c) return {};
    const glm::vec3 p = c->transform().position();
    const glm::quat q = c->transform().rotation();
    auto f = [](double v) { return static_cast<float>(v); };
    return {id_of(c->game_object()),
            {f(round3(p.x)), f(round3(p.y)), f(round3(p.z))},
            {f(round_to(q.w, 1e4)), f(round_to(q.x, 1e4)), f(round_to(q.y, 1e4)), f(round_to(q.z, 1e4))},
            round3(c->field_of_view),
            round3(c->near_clip),
            round3(c->far_clip)};
}

Mirror::Sent& Mirror::record_of(uint64_t id, bool& fresh, json& gone) {
    const size_t index = id % index_span;
    if (index >= place_.size()) place_.resize(index + 1, 0);
    uint32_t& place = place_[index];
    if (!place) {
        sent_.emplace_back();
        place = static_cast<uint32_t>(sent_.size());
    }
    Sent& s = sent_[place - 1];
    fresh = s.id != id;
    if (fresh) {
        if (s.id) gone.push_back(s.id);
        s = Sent{};
        s.id = id;
    }
    return s;
}

void Mirror::drop_unmet(json& gone) {
    for (size_t i = 0; i < sent_.size();) {
        if (sent_[i].pass == pass_) {
            ++i;
            continue;
        }
        gone.push_back(sent_[i].id);
        place_[sent_[i].id % index_span] = 0;
        if (i + 1 != sent_.size()) {
            sent_[i] = std::move(sent_.back());
            place_[sent_[i].id % index_span] = static_cast<uint32_t>(i + 1);
        }
        sent_.pop_back();
    }
}

json Mirror::snapshot(Runtime& rt) {
    sent_.clear();
    place_.clear();
    ++pass_;
    json gone;  // none: the records were cleared
    for (GameObject* obj : objects_parents_first(rt.roots())) {
        const uint64_t id = id_of(*obj);
        bool fresh = true;
        compare(*obj, id, record_of(id, fresh, gone), nullptr);
    }
    scene_loads_ = rt.scene_loads();
    json j = snapshot_json(rt);
    cam_ = as_sent(active_camera(rt));
    ts_ = j["ts"].get<double>();
    return j;
}

json Mirror::update(Runtime& rt) {
    if (rt.scene_loads() != scene_loads_) return snapshot(rt);
    json u = {{"t", "u"}, {"f", rt.frame_count()}};
    ++pass_;
    Camera* shown = nullptr;  // as active_camera() chooses, in the same order
    json gone = json::array();
    size_t met = 0;
    // Parents first, as objects_parents_first orders them: a spawned child follows its parent.
    auto visit = [&](auto& self, GameObject& obj, uint64_t parent) -> void {
        const uint64_t id = id_of(obj);
        bool fresh = false;
        Sent& s = record_of(id, fresh, gone);
        ++met;
        const auto& components = obj.components();
        // A new object, or one that changed parent or components, comes whole in `spawn`.
        if (fresh || s.parent != parent || s.components != components.size() ||
            (!components.empty() && s.last_component != components.back()->handle())) {
            s = Sent{};
            s.id = id;
            compare(obj, id, s, nullptr);
            u["spawn"].push_back(object_json(obj));
        } else {
            compare(obj, id, s, &u);
        }
        if (Camera* c = s.parts.camera; c && c->enabled() && obj.active_in_hierarchy() && (!shown || c->shows_over(*shown)))
            shown = c;
        for (Transform* child : obj.transform().children()) self(self, child->game_object(), id);
    };
    for (GameObject* root : rt.roots()) visit(visit, *root, 0);
    if (met != sent_.size()) drop_unmet(gone);
    if (!gone.empty()) u["gone"] = std::move(gone);
    compare_camera(shown, u);
    const double ts = round3(rt.time_scale());
    if (ts != ts_) {
        u["ts"] = ts;
        ts_ = ts;
    }
    return u;
}

void Mirror::compare_camera(Camera* shown, json& u) {
    const SentCamera now = as_sent(shown);
    const bool same_lens = now.id && cam_.id && now.id == cam_.id && now.fov == cam_.fov && now.near == cam_.near && now.far == cam_.far;
    if ((same_lens && !moved(now.pos, cam_.pos) && !turned(now.rot, cam_.rot)) || (!now.id && !cam_.id)) return;
    u["cam"] = camera_json(shown);
    cam_ = now;
}

void Mirror::compare(GameObject& obj, uint64_t id, Sent& s, json* out) {
    s.pass = pass_;
    if (!out) {
        GameObject* parent = obj.parent();
        s.parent = parent ? id_of(*parent) : 0;
        s.components = obj.components().size();
        s.last_component = obj.components().empty() ? Handle{} : obj.components().back()->handle();
        s.parts = parts_of(obj);
    }
    const Transform& t = obj.transform();
    const glm::vec3 pos = t.local_position(), scale = t.local_scale();
    const glm::quat rot = t.local_rotation();
    // An unchanged transform compares as it did last time.
    const bool touched = !out || t.local_version() != s.xf_version;
    s.xf_version = t.local_version();
    const bool rescaled = touched && moved(scale, s.scale);
    if (!out || (touched && (moved(pos, s.pos) || turned(rot, s.rot))) || rescaled) {
        s.pos = pos;
        s.rot = rot;
        json xf = {id, round3(pos.x), round3(pos.y), round3(pos.z)};
        for (const float q : {rot.x, rot.y, rot.z, rot.w}) xf.push_back(round_to(q, 1e4));
        if (rescaled) {
            s.scale = scale;
            for (const float v : {scale.x, scale.y, scale.z}) xf.push_back(round3(v));
        }
        add(out, "xf", std::move(xf));
    }
    if (!out || obj.active_self() != s.active) {
        s.active = obj.active_self();
        add(out, "act", {id, s.active ? 1 : 0});
    }
    const Parts& parts = s.parts;
    if (auto* x = parts.text) {
        if (!out || x->text() != s.text) {
            s.text = x->text();
            add(out, "text", {id, s.text});
        }
        if (!out || !(x->color == s.tcolor)) {
            s.tcolor = x->color;
            add(out, "tcolor", {id, color_json(s.tcolor)});
        }
    }
    if (auto* i = parts.image) {
        if (!out || i->fill_amount() != s.fill) {
            s.fill = i->fill_amount();
            add(out, "fill", {id, round3(s.fill)});
        }
        if (!out || !(i->color == s.icolor)) {
            s.icolor = i->color;
            add(out, "icolor", {id, color_json(s.icolor)});
        }
        const std::string sprite = i->sprite ? i->sprite->name : std::string();
        json img = has_pixels(i->sprite ? i->sprite->texture : nullptr) ? image_address(obj, "image") : json();
        if (!out || sprite != s.isprite || img != s.iimg) {
            s.isprite = sprite;
            s.iimg = img;
            add(out, "isprite", {id, sprite, std::move(img)});
        }
    }
    if (auto* b = parts.button; b && (!out || b->interactable != s.btn)) {
        s.btn = b->interactable;
        add(out, "btn", {id, s.btn});
    }
    if (auto* r = parts.rect;
        r && (!out || moved(r->anchored_position, s.rect_pos) || moved(r->size, s.rect_size))) {
        s.rect_pos = r->anchored_position;
        s.rect_size = r->size;
        add(out, "rect", {id, round3(s.rect_pos.x), round3(s.rect_pos.y), round3(s.rect_size.x), round3(s.rect_size.y)});
    }
    if (auto* r = parts.renderer) {
        if (!out || r->enabled() != s.ren) {
            s.ren = r->enabled();
            add(out, "ren", {id, s.ren});
        }
        s.mats.resize(r->materials.size());
        for (size_t slot = 0; slot < r->materials.size(); ++slot) {
            const Material* m = r->materials[slot].get();
            // Compared where they stand: most materials stay as they were, and copying their
            // names every frame would cost more than the rest of the comparison.
            static const std::string none, main = "_MainTex";
            static const std::shared_ptr<Texture> no_texture;
            const std::shared_ptr<Texture>* texture = &no_texture;
            glm::vec2 off(0.0f), tile(1.0f);
            if (m) {
                if (const auto t = m->textures.find(main); t != m->textures.end()) texture = &t->second;
                off = m->texture_offset(main);
                if (const auto t = m->texture_scales.find(main); t != m->texture_scales.end()) tile = t->second;
            }
            const std::shared_ptr<Texture>& tex = *texture;
            json img = m && has_pixels(tex) ? image_address(obj, std::to_string(slot)) : json();
            const std::string& name = m ? m->name : none;
            const std::string& tex_name = tex ? tex->name : none;
            const Color color = m ? m->color : Color{};
            Mat& was = s.mats[slot];
            if (out && name == was.name && tex_name == was.tex && img == was.img && color == was.color && !moved(off, was.off) &&
                !moved(tile, was.tile))
                continue;
            was = {name, tex_name, std::move(img), color, off, tile};
            json mat = material_json(obj, m, slot);
            mat.erase("name");
            add(out, "mat", {id, slot, std::move(mat)});
        }
    }
    if (auto* p = parts.particles; p && (!out || p->is_playing() != s.fx)) {
        s.fx = p->is_playing();
        add(out, "fx", {id, s.fx});
    }
    if (auto* a = parts.animator) {
        const auto* instance = controller_instance(*a);
        static const std::string no_state;
        const std::string& state = instance ? instance->current_state().name : no_state;
        const float nt = instance ? instance->normalized_time() : 0.0f;
        json changed;  // an object once a parameter changed
        if (instance) {
            const auto& defs = instance->data().parameters;
            s.params.resize(defs.size(), std::nan(""));
            for (size_t i = 0; i < defs.size(); ++i) {
                const double v = instance->value_at(static_cast<int>(i));
                if (out && v == s.params[i]) continue;
                s.params[i] = v;
                changed[defs[i].name] = param_json(defs[i].type, v);
            }
        }
        // The page runs the clock of a state itself: a new state, a restart or new parameters are news.
        if (!out || state != s.state || nt < s.nt || !changed.empty())
            add(out, "anim", {id, state, std::round(nt * 1e4) / 1e4, changed.is_null() ? json::object() : std::move(changed)});
        if (state != s.state) s.state = state;
        s.nt = nt;
    }
}

}  // namespace engine::live
