#pragma once
// Rendering resources as data: renderers with material lists, meshes, sprites, cameras.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/registry.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    // The first material, or null.
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials[0]; }
    void set_material(std::shared_ptr<Material> m);
    static void reflect(TypeBuilder<Renderer>& t);
};

class MeshRenderer : public Renderer {
public:
    static void reflect(TypeBuilder<MeshRenderer>& t) { t.base<Renderer>(); }
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t);
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    static void reflect(TypeBuilder<SpriteRenderer>& t);
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    static void reflect(TypeBuilder<MeshFilter>& t);
};

class Camera : public Component {
public:
    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    // Of the active and enabled cameras, the one with the highest depth shows the scene; of equal
    // depths, the most recently enabled (a cutscene camera switched on takes over). A camera below
    // the main one (a secondary view) never shows while the main one is on.
    float depth = 0.0f;
    // Whether this camera shows the scene rather than `other`, both active and enabled.
    bool shows_over(const Camera& other) const {
        return depth != other.depth ? depth > other.depth : enable_order_ > other.enable_order_;
    }
    void on_enable() override;
    static void reflect(TypeBuilder<Camera>& t);

private:
    uint64_t enable_order_ = 0;  // grows each time a camera is enabled
};

// An effect that plays on its object (sparks, smoke, fire): data only, headless.
class ParticleSystem : public Component {
public:
    // How the page draws it: "fire", "smoke", "sparks", "dust", "water", "explosion", "aura",
    // "glow", "searchlight", "marker" or "beacon"; the page draws any other as a faint puff.
    std::string look;
    bool play_on_awake = true;
    bool looping = true;
    float duration = 1.0f;
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    void on_enable() override;
    static void reflect(TypeBuilder<ParticleSystem>& t);

private:
    bool playing_ = false;
};

}  // namespace engine
