#include "world/Change_Color.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/time.h"

void Change_Color::update() {
    if (!isDestroy) return;
    auto* renderer = game_object().get_component<engine::Renderer>();
    if (!renderer || materialIndex < 0 || materialIndex >= static_cast<int>(renderer->materials.size()) ||
        !renderer->materials[materialIndex]) {
        engine::log::warn_once(*this, "no material " + std::to_string(materialIndex) + " on its renderer");
        return;
    }
    auto& material = renderer->materials[materialIndex];
    // The tint is this car's alone: other renderers sharing the material keep their colour.
    if (!own_copy_) {
        material = std::make_shared<engine::Material>(*material);
        own_copy_ = true;
    }
    // Triangle wave of the game clock, 0 -> 1 -> 0 every 2 s.
    const double phase = std::fmod(engine::time::game_time(), 2.0);
    const float t = static_cast<float>(1.0 - std::abs(phase - 1.0));
    material->color = engine::Color::lerp(material->color, DestroyedColor, t * fade_rate);
}

BRAWL_COMPONENT(Change_Color)
