/*
 * Answers an image request by encoding one texture of a live object as a PNG in memory. The text
 * before the slash is resolved to an object through object_of, the rest picks a texture through
 * slot_texture, and stb writes the bytes into a string.
 */
#include "runtime/live/images.h"

#include <charconv>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC  // private to this file: tests bring their own copy
#include <stb/stb_image_write.h>

#include "runtime/live/ids.h"
#include "runtime/live/view.h"

namespace engine::live {

std::optional<std::string> image_png(std::string_view id_and_slot) {
    const auto slash = id_and_slot.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    uint64_t id = 0;
    const auto [end, ec] = std::from_chars(id_and_slot.data(), id_and_slot.data() + slash, id);
    // Parsing must stop exactly at the slash: "12x/image" leaves end at the x and is refused, and
    // an empty id fails in from_chars.
    if (ec != std::errc() || end != id_and_slot.data() + slash) return std::nullopt;
    auto* obj = dynamic_cast<GameObject*>(object_of(id));
    const auto tex = obj ? slot_texture(*obj, std::string(id_and_slot.substr(slash + 1))) : nullptr;
    if (!tex) return std::nullopt;
    std::string png;
    auto append = [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); };
    if (!stbi_write_png_to_func(append, &png, tex->width, tex->height, 4, tex->pixels.data(), tex->width * 4)) return std::nullopt;
    return png;
}

}  // namespace engine::live
