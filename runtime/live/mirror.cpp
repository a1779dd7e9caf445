/*
 * Keeps a record of what was last sent for each object and turns each frame into a JSON update
 * holding only the differences. snapshot() rebuilds the records and returns the whole scene;
 * update() walks the objects, compares each with its record and adds entries by kind, then lists
 * the objects that are gone. Both advance pass_, which marks the records and material readings met
 * in the current walk. A record generally changes only when its value is sent, so small drifts add
 * up until they pass the threshold. A scene load makes update() answer with a snapshot.
 */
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

// Each axis is tested alone and must exceed the threshold; a difference equal to it does not
// count.
bool moved(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x > Mirror::position_epsilon || d.y > Mirror::position_epsilon || d.z > Mirror::position_epsilon;
}

// The exact test first settles the usual case of no change at all.
bool moved(const glm::vec2& a, const glm::vec2& b) { return a != b && moved(glm::vec3(a, 0), glm::vec3(b, 0)); }

// `b` is a copy because its sign may flip. For (0, 0, 0, 1) and (0, 0, 0, -1) the dot product is
// -1, `b` is negated, and the difference is 0: not turned.
bool turned(const glm::quat& a, glm::quat b) {
    if (glm::dot(a, b) < 0) b = -b;  // q and -q are the same rotation
    const glm::vec4 d = glm::abs(glm::vec4(a.x, a.y, a.z, a.w) - glm::vec4(b.x, b.y, b.z, b.w));
    return std::max({d.x, d.y, d.z, d.w}) > Mirror::rotation_epsilon;
}

// An entry of the update, a JSON array of these values, made without an initializer list's copies.
template <class... V> json row(const V&... values) {
    json j(json::value_t::array);
    auto& a = j.get_ref<json::array_t&>();
    a.reserve(sizeof...(values));
    (a.emplace_back(values), ...);
    return j;
}

// Indexed by Entries::Key, so the order here must match that enumeration or entries go out under
// the wrong name.
const char* const key_names[] = {"xf", "act", "text", "tcolor", "fill", "icolor", "isprite", "btn", "rect", "ren", "mat", "fx", "anim", "spawn"};

}  // namespace

// A list starts null and becomes an array with its first entry, when its key also joins order_.
// Kinds without entries thus never reach the message.
void Mirror::Entries::add(Key k, json entry) {
    json& list = lists_[k];
    if (list.is_null()) {
        list = json(json::value_t::array);
        order_[keys_++] = k;
    }
    list.get_ref<json::array_t&>().push_back(std::move(entry));
}

// Writes the lists in the order they were first used and moves them out, so the Entries are spent
// afterwards.
void Mirror::Entries::move_into(json& u) {
    for (size_t i = 0; i < keys_; ++i) u[key_names[order_[i]]] = std::move(lists_[order_[i]]);
}

// The camera in the rounded form that later comparisons use; no camera gives a default record,
// whose id counts as none. The quaternion is built w first, as glm's constructor takes it.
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

// place_ maps an id's index to a position in sent_ plus one, with 0 for no record: a place of 3
// means sent_[2]. Ids that differ by a multiple of index_span share an index, so the record's own
// id is checked as well.
Mirror::Sent* Mirror::known(uint64_t id) {
    const size_t index = id % index_span;
    const uint32_t place = index < place_.size() ? place_[index] : 0;
    Sent* s = place ? &sent_[place - 1] : nullptr;
    return s && s->id == id ? s : nullptr;
}

// Starts an object's record afresh, for a new object or one whose parent or components changed. If
// the index still held another id, that object is reported gone; the same id is not. compare()
// gets no output because the caller sends the object whole.
Mirror::Sent& Mirror::respawn(GameObject& obj, uint64_t id) {
    const size_t index = id % index_span;
    if (index >= place_.size()) place_.resize(index + 1, 0);
    uint32_t& place = place_[index];
    if (!place) {
        sent_.emplace_back();
        place = static_cast<uint32_t>(sent_.size());
    }
    Sent& s = sent_[place - 1];
    if (s.id && s.id != id) gone_.push_back(s.id);
    s = Sent{};
    s.id = id;
    compare(obj, id, s, nullptr);
    return s;
}

// Removes the records this walk did not reach. The last record fills the hole and its place is
// corrected; `i` then stays put, because the moved record has not been checked yet.
void Mirror::drop_unmet() {
    for (size_t i = 0; i < sent_.size();) {
        if (sent_[i].pass == pass_) {
            ++i;
            continue;
        }
        gone_.push_back(sent_[i].id);
        place_[sent_[i].id % index_span] = 0;
        if (i + 1 != sent_.size()) {
            sent_[i] = std::move(sent_.back());
            place_[sent_[i].id % index_span] = static_cast<uint32_t>(i + 1);
        }
        sent_.pop_back();
    }
}

// sent_ and place_ must be cleared together, since one indexes the other. seen_cam_ is reset so
// that the next update compares the camera in full, and ts_ is taken from the message itself, so
// it matches what was sent.
json Mirror::snapshot(Runtime& rt) {
    sent_.clear();
    place_.clear();
    readings_.clear();
    ++pass_;
    for (GameObject* obj : objects_parents_first(rt.roots())) respawn(*obj, id_of(*obj));
    gone_.clear();  // none: the records were cleared
    read_ = 0;
    scene_loads_ = rt.scene_loads();
    json j = snapshot_json(rt);
    cam_ = as_sent(active_camera(rt));
    seen_cam_ = {};
    made_ = Object::made();
    ts_ = j["ts"].get<double>();
    return j;
}

json Mirror::update(Runtime& rt) {
    // Records of the former scene are of no use after a load, so the caller gets a full snapshot
    // in place of an update.
    if (rt.scene_loads() != scene_loads_) return snapshot(rt);
    json u(json::value_t::object);
    u.get_ref<json::object_t&>().reserve(Entries::key_count + 5);  // its keys are copied as it grows
    u["t"] = "u";
    u["f"] = rt.frame_count();
    ++pass_;
    Camera* shown = nullptr;  // as active_camera() chooses, in the same order
    Entries out;
    size_t met = 0;
    // No object made since the last update, so no component added: a list of the same length is
    // the same list.
    const bool made = Object::made() != made_;
    made_ = Object::made();
    // Parents first, as objects_parents_first orders them: a spawned child follows its parent.
    const auto& roots = rt.roots();
    // Pushed in reverse so the stack yields the first root first: with roots A and B, A and all
    // below it are walked before B. Roots carry 0 as the parent id.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) walk_.push_back({&(*it)->transform(), 0});
    while (!walk_.empty()) {
        const auto [t, parent] = walk_.back();
        walk_.pop_back();
        GameObject& obj = t->game_object();
        // The walk of the last pass says which objects come next: they are fetched ahead.
        if (met + prefetch_distance < order_.size()) {
            // These pointers may belong to objects destroyed since the last pass. They are only
            // prefetched, which does not fault on a bad address, and must not be dereferenced.
            const char* next = reinterpret_cast<const char*>(order_[met + prefetch_distance]);
            for (size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(next + at);
        }
        if (met < order_.size()) order_[met] = &obj;
        else order_.push_back(&obj);
        const uint64_t id = id_of(obj);
        ++met;
        Sent* s = known(id);
        const auto& components = obj.components();
        // A new object, or one that changed parent or components, comes whole in `spawn`.
        if (!s || s->parent != parent || s->components != components.size() ||
            (made && !components.empty() && s->last_component != components.back()->handle())) {
            s = &respawn(obj, id);
            out.add(Entries::spawn, object_json(obj));
        } else {
            compare(obj, id, *s, &out);
        }
        // Objects without a look have no camera. The cached part pointer can be used here because
        // a change of components has already led to a respawn above.
        if (s->look)
            if (Camera* c = s->look->parts.camera; c && c->enabled() && obj.active_in_hierarchy() && (!shown || c->shows_over(*shown)))
                shown = c;
        const auto& children = t->children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) walk_.push_back({*c, id});
    }
    order_.resize(met);
    // Every object met has a record by now, so equal counts mean no record was left behind and the
    // sweep can be skipped.
    if (met != sent_.size()) drop_unmet();
    // Materials no renderer shows any more are forgotten, now and then.
    if (readings_.size() > 2 * read_ + 64) std::erase_if(readings_, [&](const auto& r) { return r.second.pass != pass_; });
    // read_ counted the distinct materials of this pass. With 100 read, the table is swept only
    // once it holds more than 264.
    read_ = 0;
    out.move_into(u);
    // Holds both the ids replaced in respawn() and those found by drop_unmet().
    if (!gone_.empty()) {
        u["gone"] = gone_;
        gone_.clear();
    }
    compare_camera(shown, u);
    // Rounded before comparing, as the stored value is, so a change lost in rounding sends
    // nothing.
    const double ts = round3(rt.time_scale());
    if (ts != ts_) {
        u["ts"] = ts;
        ts_ = ts;
    }
    return u;
}

// Compares in two steps: first with the camera as last seen, which is cheap, then with the camera
// as last sent, which decides. cam_ changes only on sending, so a slow drift still gets through.
void Mirror::compare_camera(Camera* shown, json& u) {
    // The same camera where it stood, with the same lens, compares as it did last time.
    const SeenCamera seen = shown ? SeenCamera{shown->game_object().handle(), shown->transform().version(), shown->field_of_view,
                                               shown->near_clip, shown->far_clip}
                                  : SeenCamera{};
    // The test of `shown` matters: right after a snapshot seen_cam_ is empty, and a camera that
    // vanished then would look unchanged and never be reported.
    if (shown && seen == seen_cam_) return;
    seen_cam_ = seen;
    const SentCamera now = as_sent(shown);
    const bool same_lens = now.id && cam_.id && now.id == cam_.id && now.fov == cam_.fov && now.near == cam_.near && now.far == cam_.far;
    // If just one side has a camera, same_lens is false and the change is sent; with none on
    // either side there is nothing to say.
    if ((same_lens && !moved(now.pos, cam_.pos) && !turned(now.rot, cam_.rot)) || (!now.id && !cam_.id)) return;
    u["cam"] = camera_json(shown);
    cam_ = now;
}

// With `out`, adds an entry for each difference; without it, only fills the record. Parent,
// components and parts are read in that second case alone, because a change to parent or
// components goes through respawn().
void Mirror::compare(GameObject& obj, uint64_t id, Sent& s, Entries* out) {
    s.pass = pass_;
    if (!out) {
        GameObject* parent = obj.parent();
        s.parent = parent ? id_of(*parent) : 0;
        s.components = obj.components().size();
        s.last_component = obj.components().empty() ? Handle{} : obj.components().back()->handle();
        const Parts parts = parts_of(obj);
        // Objects with none of these parts get no look, so later passes check only their transform
        // and active flag.
        if (parts.renderer || parts.camera || parts.animator || parts.particles || parts.rect || parts.text || parts.image ||
            parts.button) {
            s.look = std::make_unique<Look>();
            s.look->parts = parts;
        }
    }
    // An unchanged transform compares as it did last time.
    if (!out || obj.transform().local_version() != s.xf_version) compare_transform(obj.transform(), id, s, out);
    if (!out || obj.active_self() != s.active) {
        s.active = obj.active_self();
        if (out) out->add(Entries::act, row(id, s.active ? 1 : 0));
    }
    if (s.look) compare_look(obj, id, *s.look, out);
}

// The version is stored even when the change is too small to send, which saves repeating the
// comparison until the transform changes again. The stored position and rotation stay as last
// sent.
void Mirror::compare_transform(const Transform& t, uint64_t id, Sent& s, Entries* out) {
    s.xf_version = t.local_version();
    const glm::vec3 pos = t.local_position(), scale = t.local_scale();
    const glm::quat rot = t.local_rotation();
    const bool rescaled = moved(scale, s.scale);
    if (out && !moved(pos, s.pos) && !turned(rot, s.rot) && !rescaled) return;
    s.pos = pos;
    s.rot = rot;
    // A scale below the threshold is left out of the entry, so the record keeps the old one to
    // compare with.
    if (rescaled) s.scale = scale;
    if (!out) return;
    json xf(json::value_t::array);
    auto& a = xf.get_ref<json::array_t&>();
    // The id, three for position and four for rotation make 8; a changed scale adds three for 11.
    a.reserve(rescaled ? 11 : 8);
    a.emplace_back(id);
    for (const float v : {pos.x, pos.y, pos.z}) a.emplace_back(round3(v));
    for (const float q : {rot.x, rot.y, rot.z, rot.w}) a.emplace_back(round_to(q, 1e4));
    if (rescaled)
        for (const float v : {scale.x, scale.y, scale.z}) a.emplace_back(round3(v));
    out->add(Entries::xf, std::move(xf));
}

// Each value is compared with the last one recorded, and the part pointers in the look are
// non-null only for parts the object has.
void Mirror::compare_look(GameObject& obj, uint64_t id, Look& l, Entries* out) {
    const Parts& parts = l.parts;
    if (auto* x = parts.text) {
        if (!out || x->text() != l.text) {
            l.text = x->text();
            if (out) out->add(Entries::text, row(id, l.text));
        }
        if (!out || !(x->color == l.tcolor)) {
            l.tcolor = x->color;
            if (out) out->add(Entries::tcolor, row(id, color_json(l.tcolor)));
        }
    }
    if (auto* i = parts.image) {
        if (!out || i->fill_amount() != l.fill) {
            l.fill = i->fill_amount();
            if (out) out->add(Entries::fill, row(id, round3(l.fill)));
        }
        if (!out || !(i->color == l.icolor)) {
            l.icolor = i->color;
            if (out) out->add(Entries::icolor, row(id, color_json(l.icolor)));
        }
        static const std::string none;
        const std::string& sprite = i->sprite ? i->sprite->name : none;
        // The image's address is the object's own; only whether it has one can change.
        const bool img = has_pixels(i->sprite ? i->sprite->texture : nullptr);
        if (!out || sprite != l.isprite || img != l.iimg) {
            l.isprite = sprite;
            l.iimg = img;
            if (out) out->add(Entries::isprite, row(id, sprite, img ? image_address(obj, "image") : json()));
        }
    }
    if (auto* b = parts.button; b && (!out || b->interactable != l.btn)) {
        l.btn = b->interactable;
        if (out) out->add(Entries::btn, row(id, l.btn));
    }
    if (auto* r = parts.rect; r && (!out || moved(r->anchored_position, l.rect_pos) || moved(r->size, l.rect_size))) {
        l.rect_pos = r->anchored_position;
        l.rect_size = r->size;
        if (out) out->add(Entries::rect, row(id, round3(l.rect_pos.x), round3(l.rect_pos.y), round3(l.rect_size.x), round3(l.rect_size.y)));
    }
    if (auto* r = parts.renderer) {
        if (!out || r->enabled() != l.ren) {
            l.ren = r->enabled();
            if (out) out->add(Entries::ren, row(id, l.ren));
        }
        compare_materials(obj, id, *r, l, out);
    }
    if (auto* p = parts.particles; p && (!out || p->is_playing() != l.fx)) {
        l.fx = p->is_playing();
        if (out) out->add(Entries::fx, row(id, l.fx));
    }
    if (auto* a = parts.animator) {
        // Without a controller instance the state is an empty name at time 0.
        const auto* instance = controller_instance(*a);
        static const std::string no_state;
        const std::string& state = instance ? instance->current_state().name : no_state;
        const float nt = instance ? instance->normalized_time() : 0.0f;
        json changed;  // an object once a parameter changed
        if (instance) {
            const auto& defs = instance->data().parameters;
            // New places hold NaN, which equals nothing, so a parameter without an earlier value
            // always counts as changed.
            l.params.resize(defs.size(), std::nan(""));
            for (size_t i = 0; i < defs.size(); ++i) {
                const double v = instance->value_at(static_cast<int>(i));
                if (out && v == l.params[i]) continue;
                l.params[i] = v;
                if (out) changed[defs[i].name] = param_json(defs[i].type, v);
            }
        }
        // The page runs the clock of a state itself: a new state, a restart or new parameters are news.
        if (out && (state != l.state || nt < l.nt || !changed.empty()))
            out->add(Entries::anim, row(id, state, std::round(nt * 1e4) / 1e4, changed.is_null() ? json::object() : std::move(changed)));
        if (state != l.state) l.state = state;
        // Stored every pass, sent or not, because a restart shows as a fall since the previous
        // pass. If 0.1 was sent, the clock reached 0.9 and then restarted at 0.2, a comparison
        // with the sent 0.1 would miss it.
        l.nt = nt;
    }
}

// Reads a material once per pass, however many renderers share it; a null material has a reading
// of its own with default values. `still` means unchanged since the pass just before: a material
// read in pass 7 and next in pass 9 is not still, even with equal values.
const Mirror::Reading& Mirror::read(const Material* m) {
    Reading& r = readings_[m];
    if (r.pass == pass_) return r;
    static const std::string none;
    const Texture* tex = nullptr;
    Mat now;
    if (m) {
        const MainTexture main = main_texture_of(*m);
        if (main.texture) {
            tex = main.texture->get();
            now.img = has_pixels(*main.texture);
        }
        now.off = main.offset;
        now.tile = main.tiling;
        now.color = m->color;
    }
    const std::string& name = m ? m->name : none;
    const std::string& tex_name = tex ? tex->name : none;
    // Compared where they stand: most materials stay as they were, and copying their names every
    // frame would cost more than the rest of the comparison.
    r.still = r.pass + 1 == pass_ && name == r.now.name && tex_name == r.now.tex && now.img == r.now.img &&
              now.color == r.now.color && now.off == r.now.off && now.tile == r.now.tile;
    if (!r.still) {
        now.name = name;
        now.tex = tex_name;
        r.now = std::move(now);
    }
    r.pass = pass_;
    ++read_;
    return r;
}

// Goes from cheap to exact: a slot with the same, still material is skipped at once, and otherwise
// its values are compared with those last sent. A different material with matching values
// therefore sends nothing.
void Mirror::compare_materials(GameObject& obj, uint64_t id, const Renderer& r, Look& l, Entries* out) {
    l.mats.resize(r.materials.size());
    for (size_t slot = 0; slot < r.materials.size(); ++slot) {
        const Material* m = r.materials[slot].get();
        const Reading& reading = read(m);
        Slot& was = l.mats[slot];
        // The slot's material, unchanged since the last pass, compares as it did then.
        if (out && m == was.material && reading.still) continue;
        was.material = m;
        const Mat& now = reading.now;
        if (out && now.color == was.sent.color && !moved(now.off, was.sent.off) && !moved(now.tile, was.sent.tile) &&
            now.img == was.sent.img && now.tex == was.sent.tex && now.name == was.sent.name)
            continue;
        // Replaced only when an entry is due, so an offset that creeps by less than the threshold
        // each frame is sent once the sum exceeds it.
        was.sent = now;
        if (!out) continue;
        json mat = material_json(obj, m, slot);
        mat.erase("name");
        out->add(Entries::mat, row(id, slot, std::move(mat)));
    }
}

}  // namespace engine::live
