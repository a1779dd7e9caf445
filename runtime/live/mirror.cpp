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

json Mirror::snapshot(Runtime& rt) {
    sent_.clear();
    ++pass_;
    for (GameObject* obj : objects_parents_first(rt.roots())) {
        const uint64_t id = id_of(*obj);
        Sent& s = sent_[id];
        compare(*obj, id, s, nullptr);
    }
    scene_loads_ = rt.scene_loads();
    json j = snapshot_json(rt);
    cam_ = j["cam"];
    ts_ = j["ts"].get<double>();
    return j;
}

json Mirror::update(Runtime& rt) {
    if (rt.scene_loads() != scene_loads_) return snapshot(rt);
    json u = {{"t", "u"}, {"f", rt.frame_count()}};
    ++pass_;
    for (GameObject* obj : objects_parents_first(rt.roots())) {
        const uint64_t id = id_of(*obj);
        GameObject* parent = obj->parent();
        auto [it, fresh] = sent_.try_emplace(id);
        Sent& s = it->second;
        // A new object, or one that changed parent or components, comes whole in `spawn`.
        if (fresh || s.parent != (parent ? id_of(*parent) : 0) || s.components != obj->components().size()) {
            s = Sent{};
            compare(*obj, id, s, nullptr);
            u["spawn"].push_back(object_json(*obj));
        } else {
            compare(*obj, id, s, &u);
        }
    }
    for (auto it = sent_.begin(); it != sent_.end();) {
        if (it->second.pass == pass_) {
            ++it;
            continue;
        }
        u["gone"].push_back(it->first);
        it = sent_.erase(it);
    }
    json cam = camera_json(rt);
    if (cam != cam_) {
        const bool same_lens = cam.is_object() && cam_.is_object() && cam["id"] == cam_["id"] && cam["fov"] == cam_["fov"] &&
                               cam["near"] == cam_["near"] && cam["far"] == cam_["far"];
        auto p = [](const json& c, const char* k, int i) { return c[k][i].get<float>(); };
        const bool still = same_lens &&
                           !moved(glm::vec3(p(cam, "pos", 0), p(cam, "pos", 1), p(cam, "pos", 2)),
                                  glm::vec3(p(cam_, "pos", 0), p(cam_, "pos", 1), p(cam_, "pos", 2))) &&
                           !turned(glm::quat(p(cam, "rot", 3), p(cam, "rot", 0), p(cam, "rot", 1), p(cam, "rot", 2)),
                                   glm::quat(p(cam_, "rot", 3), p(cam_, "rot", 0), p(cam_, "rot", 1), p(cam_, "rot", 2)));
        if (!still) {
            u["cam"] = cam;
            cam_ = std::move(cam);
        }
    }
    const double ts = round3(rt.time_scale());
    if (ts != ts_) {
        u["ts"] = ts;
        ts_ = ts;
    }
    return u;
}

void Mirror::compare(GameObject& obj, uint64_t id, Sent& s, json* out) {
    s.pass = pass_;
    GameObject* parent = obj.parent();
    s.parent = parent ? id_of(*parent) : 0;
    s.components = obj.components().size();
    const Transform& t = obj.transform();
    const glm::vec3 pos = t.local_position(), scale = t.local_scale();
    const glm::quat rot = t.local_rotation();
    const bool rescaled = moved(scale, s.scale);
    if (!out || moved(pos, s.pos) || turned(rot, s.rot) || rescaled) {
        s.pos = pos;
        s.rot = rot;
        json xf = {id, round3(pos.x), round3(pos.y), round3(pos.z)};
        for (const json& q : rot_json(rot)) xf.push_back(q);
        if (rescaled) {
            s.scale = scale;
            for (const json& v : vec_json(scale)) xf.push_back(v);
        }
        add(out, "xf", std::move(xf));
    }
    if (!out || obj.active_self() != s.active) {
        s.active = obj.active_self();
        add(out, "act", {id, s.active ? 1 : 0});
    }
    const Parts parts = parts_of(obj);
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
            static const std::string none;
            std::shared_ptr<Texture> tex;
            glm::vec2 off(0.0f), tile(1.0f);
            if (m) {
                tex = m->main_texture();
                off = m->texture_offset();
                if (const auto t = m->texture_scales.find("_MainTex"); t != m->texture_scales.end()) tile = t->second;
            }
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
        const AnimatorStateInfo info = a->current_state_info();
        json changed = json::object();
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
        if (!out || info.name != s.state || info.normalized_time < s.nt || !changed.empty())
            add(out, "anim", {id, info.name, std::round(info.normalized_time * 1e4) / 1e4, std::move(changed)});
        s.state = info.name;
        s.nt = info.normalized_time;
    }
}

}  // namespace engine::live
