#pragma once
// Content assets that components hold in their fields. Assets are shared: every holder of
// one material sees its changes, as in any engine; copy a material to change one renderer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color lerp(const Color& a, const Color& b, float t);
};

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::string format = "RGBA32";
    bool mipmaps = false;
    std::vector<uint8_t> pixels;  // RGBA8, row-major, filled by load_image
    // Decodes PNG bytes (stb_image); replaces size and format. False on bad bytes and on any
    // other format, refused before decoding, leaving the texture unchanged.
    bool load_image(const std::vector<uint8_t>& bytes);
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0.0f};  // x, y, width, height in pixels
    glm::vec2 pivot{0.5f};
    float pixels_per_unit = 100.0f;
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                          float pixels_per_unit);
};

struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // triangles
};

struct Material {
    std::string name;
    std::string shader = "Standard";
    Color color;
    std::map<std::string, std::shared_ptr<Texture>> textures;      // by property name, "_MainTex" ...
    std::map<std::string, glm::vec2> texture_offsets;             // by property name
    std::map<std::string, glm::vec2> texture_scales;              // by property name
    std::vector<std::string> keywords;

    std::shared_ptr<Texture> main_texture() const;
    void set_main_texture(std::shared_ptr<Texture> t) { textures["_MainTex"] = std::move(t); }
    glm::vec2 texture_offset(const std::string& property = "_MainTex") const;
    void set_texture_offset(const std::string& property, glm::vec2 offset) { texture_offsets[property] = offset; }
    void set_texture(const std::string& property, std::shared_ptr<Texture> t) { textures[property] = std::move(t); }
    void enable_keyword(const std::string& keyword);
    void disable_keyword(const std::string& keyword);
    bool is_keyword_enabled(const std::string& keyword) const;
};

struct AnimatorController;  // engine/animation.h
struct Avatar {
    std::string name;  // the skeleton definition a character's animations play on
};

// Shader lookup by name (render.h): materials keep the name only.
std::string find_shader(const std::string& name);

}  // namespace engine
