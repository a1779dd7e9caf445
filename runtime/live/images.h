#pragma once
// The PNG behind an image address "/img/ID/SLOT" of the page: a texture with pixels (a downloaded
// promotion icon), encoded on request.
#include <optional>
#include <string>
#include <string_view>

namespace engine::live {

// `id_and_slot` is the part after "/img/"; nothing when it names no texture with pixels.
std::optional<std::string> image_png(std::string_view id_and_slot);

}  // namespace engine::live
