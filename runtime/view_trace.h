#pragma once
// What the screen shows beyond texts, in the trace: the camera that shows the scene (which one,
// its lens) and the materials of the renderers (colour, main texture, its offset). Checked once a
// frame after the GUI passes, only while the trace is on; a change is one line, rounded as the page
// gets it, so a fade that moves less than the page can show writes nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ref.h"

namespace engine {

class Camera;
class GameObject;
class Renderer;
class Trace;

class ViewTrace {
public:
    void after_frame(const std::vector<GameObject*>& roots, Trace& trace);

private:
    // The raw values are compared every frame; the rounded text only when one of them moved.
    struct SeenMaterial {
        const Material* material = nullptr;
        Color color;
        // Copies of the material's tables: comparing whole small maps builds no key strings.
        decltype(Material::textures) textures;
        decltype(Material::texture_offsets) offsets;
        decltype(Material::texture_scales) tiling;
        std::string shown;  // the slot as the page gets it, rounded
        bool same_raw(const Material* m) const;
        void take_raw(const Material* m);
    };
    struct Watched {
        Ref<Renderer> renderer;
        std::vector<SeenMaterial> slots;
        bool fresh = true;  // what it shows first arrives with its scene or spawn, not as a change
    };
    // The renderers and cameras are found again only when objects were made or one went away.
    void find_watched(const std::vector<GameObject*>& roots);
    void check_materials(Watched& w, Trace& trace);
    void check_camera(Trace& trace);

    std::uint64_t made_ = ~std::uint64_t{0};
    std::vector<Watched> renderers_;
    std::vector<Ref<Camera>> cameras_;
    Handle camera_;
    std::array<double, 3> lens_{};  // fov, near, far as the trace writes them
};

}  // namespace engine
