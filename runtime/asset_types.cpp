/*
 * Turns PNG bytes into RGBA pixels for a Texture and supplies small operations on colours, sprites
 * and materials. Image loading runs its cheap checks first: size and signature, a walk over the
 * chunks, the declared dimensions, and only then the full decode. The texture's fields are written
 * after the decode has succeeded, so a refused image leaves the texture as it was.
 */
#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
// Downloaded icons are PNG: every other decoder only widens what a server can reach (the JPEG
// decoder writes out of bounds on crafted bytes).
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/assets.h"

namespace engine {

Color Color::lerp(const Color& a, const Color& b, float t) {
    // A t outside 0 to 1 gives one of the end colours instead of extrapolating past it.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {

// The limit is on the product, not on each side: 8192 x 2048 still passes. At four bytes per pixel
// it caps the decoded image at 64 MiB.
constexpr int64_t max_pixels = 4096LL * 4096LL;  // far above any icon, far below a memory scare

uint32_t big_endian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool has_png_signature(const std::vector<uint8_t>& b) {
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    return b.size() >= 8 && std::equal(signature, signature + 8, b.begin());
}

// A PNG whose chunks do not all lie inside the bytes, or whose image data is empty, is refused
// before the decoder sizes buffers from the lengths it declares.
bool png_chunks_fit(const std::vector<uint8_t>& b) {
    size_t at = 8;
    bool data = false;
    // 12 bytes are the length, type and checksum around a chunk's body. A 13-byte first chunk at
    // offset 8 puts the next one at 8 + 12 + 13 = 33.
    while (at + 12 <= b.size()) {
        const uint32_t length = big_endian(&b[at]);
        const bool idat = std::equal(&b[at + 4], &b[at + 8], reinterpret_cast<const uint8_t*>("IDAT"));
        // The loop condition keeps this subtraction from wrapping below zero.
        if (length > b.size() - at - 12) return false;
        // An empty IDAT is accepted once an earlier one has carried data.
        if (idat && length == 0 && !data) return false;
        data = data || (idat && length > 0);
        if (std::equal(&b[at + 4], &b[at + 8], reinterpret_cast<const uint8_t*>("IEND"))) return data;
        at += 12 + length;
    }
    return false;
}

}  // namespace

bool Texture::load_image(const std::vector<uint8_t>& bytes) {
    // The size limit comes first because stb takes the length as an int, and the casts below
    // depend on it.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) || !has_png_signature(bytes) || !png_chunks_fit(bytes)) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return false;
    // Widening before the multiplication keeps large declared dimensions from overflowing int.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > max_pixels) return false;
    // The final 4 forces RGBA output whatever the file holds, which is why the copy below takes w
    // * h * 4 bytes.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return false;
    width = w;
    height = h;
    format = "RGBA32";
    mipmaps = false;
    pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixels_per_unit) {
    auto s = std::make_shared<Sprite>();
    // Read before the move below, which leaves `texture` empty.
    s->name = texture ? texture->name : "";
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixels_per_unit = pixels_per_unit;
    return s;
}

std::shared_ptr<Texture> Material::main_texture() const {
    auto it = textures.find("_MainTex");
    return it == textures.end() ? nullptr : it->second;
}

glm::vec2 Material::texture_offset(const std::string& property) const {
    auto it = texture_offsets.find(property);
    return it == texture_offsets.end() ? glm::vec2(0.0f) : it->second;
}

void Material::enable_keyword(const std::string& keyword) {
    if (!is_keyword_enabled(keyword)) keywords.push_back(keyword);
}

// Removes every equal entry, so a keyword that a loaded material listed twice is gone after one
// call.
void Material::disable_keyword(const std::string& keyword) { std::erase(keywords, keyword); }

bool Material::is_keyword_enabled(const std::string& keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

std::string find_shader(const std::string& name) { return name; }

}  // namespace engine
