/*
 * Registers the rendering components with the type system and holds their small behaviours. The
 * reflect functions list the fields by name, derived renderers adding theirs to those of Renderer.
 * The code only keeps state, such as the playing flag or a camera's enable number; it draws
 * nothing.
 */
#include "engine/render.h"

namespace engine {

void Renderer::set_material(std::shared_ptr<Material> m) {
    // Only the first slot is replaced; further materials stay.
    if (materials.empty()) materials.push_back(std::move(m));
    else materials[0] = std::move(m);
}

void Renderer::reflect(TypeBuilder<Renderer>& t) { t.field("materials", &Renderer::materials); }
BRAWL_COMPONENT(Renderer)
BRAWL_COMPONENT(MeshRenderer)

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.base<Renderer>().field("mesh", &SkinnedMeshRenderer::mesh);
}
BRAWL_COMPONENT(SkinnedMeshRenderer)

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.base<Renderer>().field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
}
BRAWL_COMPONENT(SpriteRenderer)

void MeshFilter::reflect(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh); }
BRAWL_COMPONENT(MeshFilter)

void Camera::on_enable() {
    // Shared by all cameras and counted from 1. A camera enabled again gets a new, higher number,
    // so the order follows the latest enabling.
    static uint64_t enables = 0;
    enable_order_ = ++enables;
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("field_of_view", &Camera::field_of_view).field("near_clip", &Camera::near_clip).field("far_clip", &Camera::far_clip)
        .field("depth", &Camera::depth);
}
BRAWL_COMPONENT(Camera)

void ParticleSystem::play() { playing_ = true; }
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::on_enable() {
    // Applies on each enabling, not just the first.
    if (play_on_awake) playing_ = true;
}
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("look", &ParticleSystem::look)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}
BRAWL_COMPONENT(ParticleSystem)

}  // namespace engine
