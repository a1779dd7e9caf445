#pragma once
// What one page was last sent, so that its next `u` carries only what changed since then. A page
// that reads slowly asks less often and gets everything since its last update at once (latest
// state wins): the mirror holds one state per object, never a queue of frames.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/live/view.h"

namespace engine::live {

class Mirror {
public:
    // The full `snapshot`; the mirror then holds what it describes.
    json snapshot(Runtime& rt);
    // The `u` of what changed since the last message this mirror made, or a new snapshot when a
    // scene was loaded in between.
    json update(Runtime& rt);

    // Below these a transform counts as still: 1 mm, about 0.05 degrees.
    static constexpr float position_epsilon = 1e-3f;
    static constexpr float rotation_epsilon = 4.4e-4f;  // of a quaternion component

private:
    // The entries of one `u`, by key; the keys go into the message in the order they first got
    // an entry, as the walk over the objects meets them.
    class Entries {
    public:
        enum Key { xf, act, text, tcolor, fill, icolor, isprite, btn, rect, ren, mat, fx, anim, spawn, key_count };
        void add(Key k, json entry);
        void move_into(json& u);

    private:
        std::array<json, key_count> lists_;
        std::array<Key, key_count> order_{};
        size_t keys_ = 0;
    };

    // A material slot as the page is shown it, before rounding.
    struct Mat {
        std::string name, tex;
        bool img = false;  // whether the slot has pixels of its own, so an address
        Color color;
        glm::vec2 off{0.0f}, tile{1.0f};
    };
    // A material as read in this pass, once however many slots show it, and whether it is as it
    // was in the pass before.
    struct Reading {
        Mat now;
        uint64_t pass = 0;
        bool still = false;
    };
    // What the slots of a renderer were last compared with.
    struct Slot {
        const Material* material = nullptr;
        Mat sent;
    };
    // What the page was sent of the parts an object shows; only objects that have any keep one.
    struct Look {
        Parts parts;
        std::string text;
        Color tcolor;
        float fill = 1;
        Color icolor;
        std::string isprite;
        bool iimg = false;
        bool btn = true;
        glm::vec2 rect_pos{0.0f}, rect_size{0.0f};
        std::vector<Slot> mats;
        bool ren = true, fx = false;
        std::string state;
        float nt = 0;
        std::vector<double> params;
    };
    // What the walk reads of every object in every frame comes first, in one cache line.
    struct Sent {
        uint64_t id = 0;
        uint64_t parent = 0;
        uint64_t pass = 0;
        uint64_t xf_version = 0;  // of the transform when last compared
        // The object's component list as last seen: its length and its newest member. Components
        // are only appended or removed, so while both stay the list and the parts are the same.
        size_t components = 0;
        Handle last_component;
        std::unique_ptr<Look> look;
        bool active = true;
        glm::vec3 pos{0.0f}, scale{1.0f};
        glm::quat rot{1, 0, 0, 0};
    };
    // Reads the object's current state into `s`; with `out`, adds what differs to the update.
    void compare(GameObject& obj, uint64_t id, Sent& s, Entries* out);
    void compare_transform(const Transform& t, uint64_t id, Sent& s, Entries* out);
    void compare_look(GameObject& obj, uint64_t id, Look& l, Entries* out);
    void compare_materials(GameObject& obj, uint64_t id, const Renderer& r, Look& l, Entries* out);
    const Reading& read(const Material* m);
    // Adds the camera that shows the scene to the update when it moved or changed lens.
    void compare_camera(Camera* shown, json& u);

    // The record of object `id`, or null when the page does not know it.
    Sent* known(uint64_t id);
    // A fresh record of the object, read whole; a destroyed object whose handle slot it took
    // goes to `gone`.
    Sent& respawn(GameObject& obj, uint64_t id);
    // Drops the records of objects not met in this pass into `gone`.
    void drop_unmet();

    std::vector<Sent> sent_;            // one per object the page knows
    std::vector<uint32_t> place_;       // by handle index: 1 + its record's place in sent_, or 0
    std::vector<uint64_t> gone_;        // of the update being made
    std::vector<std::pair<Transform*, uint64_t>> walk_;  // objects still to visit, with their parents' ids
    std::vector<const GameObject*> order_;  // as the last walk met them (only ever prefetched: some may be gone)
    static constexpr size_t prefetch_distance = 8;
    uint64_t pass_ = 0;
    std::unordered_map<const Material*, Reading> readings_;  // of the materials the last passes met
    size_t read_ = 0;                                         // materials read in this pass
    uint64_t made_ = 0;  // Object::made() at the last update: no component was added since while it stays
    int64_t scene_loads_ = -1;
    // The camera the page was last sent, as it was sent (rounded); id 0: none.
    struct SentCamera {
        uint64_t id = 0;
        glm::vec3 pos{0.0f};
        glm::quat rot{1, 0, 0, 0};
        double fov = 0, near = 0, far = 0;
    };
    static SentCamera as_sent(const Camera* c);
    SentCamera cam_;
    // The shown camera as last compared: while it, its pose and its lens stay, it is not sent.
    struct SeenCamera {
        Handle object;  // null: none seen since the snapshot
        uint64_t version = 0;
        float fov = 0, near = 0, far = 0;
        friend bool operator==(const SeenCamera&, const SeenCamera&) = default;
    };
    SeenCamera seen_cam_;
    double ts_ = 1;
};

}  // namespace engine::live
