// assets/*.json: named clips, textures, sprites, materials, meshes and avatars. Every file adds
// names; a name given twice is an error.
#include "runtime/content/reading.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {

// Has to run before the entry is stored, since it looks for the name in the map being filled. The
// maps outlive one file, so it also catches a name that an earlier file defined.
template <class M> void claim(const M& map, const std::string& name, const Where& at) {
    if (map.count(name)) at.fail("'" + name + "' is defined twice");
}

}  // namespace

// Sections are read in this fixed order, whatever their order in the file. Textures precede
// sprites and materials because those look textures up by name. The code after each failed check
// relies on fail() not returning, as with the use of `tex` for a sprite's size.
void Content::read_assets(const fs::path& p) {
    using reading::expect_keys;
    const json j = file_json(p);
    const Where file(p.string());
    if (!j.is_object()) file.fail("expected an object");
    expect_keys(j, {"clips", "textures", "sprites", "materials", "meshes", "avatars"}, file);
    // A missing section reads as an empty object, so its loop does nothing. The result is a
    // reference, and `empty` is static, because the loops iterate over items() of it, which would
    // refer to a destroyed temporary if a copy were returned.
    auto section = [&](const char* key) -> const json& {
        static const json empty = json::object();
        if (!j.contains(key)) return empty;
        if (!j[key].is_object()) file[key].fail("expected an object of named entries");
        return j[key];
    };
    for (auto& [name, v] : section("clips").items()) {
        const Where at = file["clips"][name];
        claim(clips_, name, at);
        // A length of 0 is accepted; negative numbers are refused.
        if (!v.is_number() || v.get<double>() < 0) at.fail("expected the clip length in seconds");
        clips_[name] = std::make_shared<AudioClip>(AudioClip{name, v.get<float>()});
    }
    for (auto& [name, v] : section("textures").items()) {
        const Where at = file["textures"][name];
        claim(textures_, name, at);
        if (!v.is_object()) at.fail("expected an object with width and height");
        expect_keys(v, {"width", "height"}, at);
        auto t = std::make_shared<Texture>();
        t->name = name;
        // Only the size is set here, no pixels; a side left out counts as 1.
        t->width = v.value("width", 1);
        t->height = v.value("height", 1);
        textures_[name] = t;
    }
    for (auto& [name, v] : section("sprites").items()) {
        const Where at = file["sprites"][name];
        claim(sprites_, name, at);
        if (!v.is_object() || !v.contains("texture") || !v["texture"].is_string())
            at.fail("expected an object with a texture name");
        auto tex = texture(v["texture"].get<std::string>());
        if (!tex) at["texture"].fail("unknown texture '" + v["texture"].get<std::string>() + "'");
        // The sprite covers the whole texture with its pivot in the centre: a 64 x 32 texture
        // gives the rect 0, 0, 64, 32.
        sprites_[name] = Sprite::create(tex, {0, 0, float(tex->width), float(tex->height)}, {0.5f, 0.5f}, 100.0f);
        // create() has named the sprite after its texture, so the entry's own name is put in its
        // place.
        sprites_[name]->name = name;
    }
    for (auto& [name, v] : section("materials").items()) {
        const Where at = file["materials"][name];
        claim(materials_, name, at);
        if (!v.is_object()) at.fail("expected an object");
        expect_keys(v, {"shader", "color", "textures", "keywords", "offsets"}, at);
        auto m = std::make_shared<Material>();
        m->name = name;
        if (v.contains("shader")) {
            if (!v["shader"].is_string()) at["shader"].fail("expected a shader name");
            m->shader = v["shader"].get<std::string>();
        }
        if (v.contains("color")) m->color = reading::color_of(v["color"], at["color"]);
        if (v.contains("textures")) {
            if (!v["textures"].is_object()) at["textures"].fail("expected property name to texture name");
            for (auto& [prop, tn] : v["textures"].items()) {
                // A value that is not a string and a name that is not known both end as null and
                // share one error.
                auto tex = tn.is_string() ? texture(tn.get<std::string>()) : nullptr;
                if (!tex) at["textures"][prop].fail("expected the name of a texture");
                m->textures[prop] = tex;
            }
        }
        if (v.contains("keywords")) {
            if (!v["keywords"].is_array()) at["keywords"].fail("expected an array of keywords");
            for (auto& k : v["keywords"]) {
                if (!k.is_string()) at["keywords"].fail("expected keyword strings");
                m->keywords.push_back(k.get<std::string>());
            }
        }
        materials_[name] = m;
    }
    for (auto& [name, v] : section("meshes").items()) {
        const Where at = file["meshes"][name];
        claim(meshes_, name, at);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        if (!v.is_object()) at.fail("expected an object with vertices and indices");
        expect_keys(v, {"vertices", "indices", "box"}, at);
        if (v.contains("box")) {  // an axis-aligned box of the given size, centred on the origin
            // Half the size goes to each side of the origin: a box of 2, 4, 6 reaches from -1, -2,
            // -3 to 1, 2, 3.
            const glm::vec3 h = reading::vec3_of(v["box"], at["box"]) * 0.5f;
            // The bits of i pick the corner's signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
            // 5 is binary 101, so it lies at +x, -y, +z.
            for (int i = 0; i < 8; ++i)
                mesh->vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            // Two triangles for each of the six faces, sharing the eight corners. The first two
            // use corners 0 to 3, where bit 2 is clear, and so form the -z face. Changing the
            // corner numbering above would break this table.
            mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        }
        // Points are appended, so in a mesh that also has a box the first one listed here has
        // index 8.
        if (v.contains("vertices")) {
            if (!v["vertices"].is_array()) at["vertices"].fail("expected an array of points");
            for (size_t i = 0; i < v["vertices"].size(); ++i)
                mesh->vertices.push_back(reading::vec3_of(v["vertices"][i], at["vertices"][i]));
        }
        // Read after the box and the vertices because each index is checked against the finished
        // vertex list. With 4 vertices the highest valid index is 3; negative and fractional
        // numbers fail the unsigned test.
        if (v.contains("indices")) {
            if (!v["indices"].is_array() || v["indices"].size() % 3 != 0)
                at["indices"].fail("expected triangle indices, three per triangle");
            for (auto& ix : v["indices"]) {
                if (!ix.is_number_unsigned() || ix.get<size_t>() >= mesh->vertices.size())
                    at["indices"].fail("expected indices of existing vertices");
                mesh->indices.push_back(ix.get<uint32_t>());
            }
        }
        meshes_[name] = mesh;
    }
    // Avatars are a plain array of names without properties, so they do not go through section(),
    // which demands an object.
    if (j.contains("avatars")) {
        if (!j["avatars"].is_array()) file["avatars"].fail("expected an array of avatar names");
        for (auto& a : j["avatars"]) {
            if (!a.is_string()) file["avatars"].fail("expected avatar names");
            avatars_[a.get<std::string>()] = std::make_shared<Avatar>(Avatar{a.get<std::string>()});
        }
    }
}

}  // namespace engine
