#pragma once
// Textures and sprites of promotion icons.
#include <memory>

#include "engine/assets.h"

namespace promo {

inline constexpr const char* icon_shader = "Sprites/Default";

// Every icon load starts from a new 512 x 512 DXT1 texture without mip levels; loading the image
// bytes replaces its size and format.
std::shared_ptr<engine::Texture> new_icon_texture();

// The whole texture, pivot at the centre, 128 pixels per unit.
std::shared_ptr<engine::Sprite> icon_sprite(std::shared_ptr<engine::Texture> texture);

}  // namespace promo
