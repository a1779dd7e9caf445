/*
 * Creates the placeholder texture for an icon and wraps a loaded texture in a sprite.
 */
#include "promo/icon_image.h"

namespace promo {

std::shared_ptr<engine::Texture> new_icon_texture() {
    auto t = std::make_shared<engine::Texture>();
    t->width = 512;
    t->height = 512;
    t->format = "DXT1";
    t->mipmaps = false;
    return t;
}

std::shared_ptr<engine::Sprite> icon_sprite(std::shared_ptr<engine::Texture> texture) {
    // Reads the current size, so call this after the image bytes are loaded and before texture is
    // moved away.
    const glm::vec4 whole{0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    return engine::Sprite::create(std::move(texture), whole, {0.5f, 0.5f}, 128.0f);
}

}  // namespace promo
