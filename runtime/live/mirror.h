#pragma once
// What one page was last sent, so that its next `u` carries only what changed since then. A page
// that reads slowly asks less often and gets everything since its last update at once (latest
// state wins): the mirror holds one state per object, never a queue of frames.
#include <cstdint>
#include <string>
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
    struct Mat {
        std::string name, tex;
        json img;
        Color color;
        glm::vec2 off{0.0f}, tile{1.0f};
    };
    struct Sent {
        uint64_t id = 0;
        uint64_t parent = 0;
        // The object's component list as last seen: its length and its newest member. Components
        // are only appended or removed, so while both stay the list and `parts` are the same.
        size_t components = 0;
        Handle last_component;
        Parts parts;
        uint64_t pass = 0;
        uint64_t xf_version = 0;  // of the transform when last compared
        glm::vec3 pos{0.0f}, scale{1.0f};
        glm::quat rot{1, 0, 0, 0};
        bool active = true;
        std::string text;
        Color tcolor;
        float fill = 1;
        Color icolor;
        std::string isprite;
        json iimg;
        bool btn = true;
        glm::vec2 rect_pos{0.0f}, rect_size{0.0f};
        std::vector<Mat> mats;
        bool ren = true, fx = false;
        std::string state;
        float nt = 0;
        std::vector<double> params;
    };
    // Reads the object's current state into `s`; with `out`, adds what differs to the update.
    void compare(GameObject& obj, uint64_t id, Sent& s, json* out);
    // Adds the camera that shows the scene to the update when it moved or changed lens.
    void compare_camera(Camera* shown, json& u);

    // The record of object `id`, made fresh when new; a destroyed object whose handle slot `id`
    // took goes to `gone`.
    Sent& record_of(uint64_t id, bool& fresh, json& gone);
    // Drops the records of objects not met in this pass into `gone`.
    void drop_unmet(json& gone);

    std::vector<Sent> sent_;            // one per object the page knows
    std::vector<uint32_t> place_;       // by handle index: 1 + its record's place in sent_, or 0
    uint64_t pass_ = 0;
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
    double ts_ = 1;
};

}  // namespace engine::live
