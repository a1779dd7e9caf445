/*
 * Builds the inputs that promotion tests feed to a game and reads back what the game did with
 * them. Attribute lists become XML text, may be encrypted, and are written to a folder that a
 * loopback server publishes. The pass phrase used for encryption also goes into the scenario
 * settings, so the two must stay the same for the game to decipher a sealed document. The two game
 * builders return maps from file path to content, and the URLs requested are taken from the event
 * trace after the run.
 */
#include "promo_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>


#include "promo/cipher/string_cipher.h"

namespace promo_test {

namespace {
// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again: a&b becomes a&amp;b. Other characters may stand as they are inside a double-quoted
// attribute.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}
}  // namespace

// Values are escaped but names are not, so a name must already be a valid XML attribute name.
// Attributes keep the order given, which lets a test put Package2 before Package1.
std::string document(const std::vector<Ids>& elements) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
    for (const Ids& e : elements) {
        xml += "  <IDs";
        for (const auto& [name, value] : e) xml += " " + name + "=\"" + escaped(value) + "\"";
        xml += "/>\n";
    }
    return xml + "</Root>\n";
}

std::string seal(const std::string& plain) { return EncryptStringSample::StringCipher::Encrypt(plain, pass_phrase); }

std::vector<uint8_t> png(Rgb colour, int size) {
    std::vector<uint8_t> pixels;
    // Four bytes per pixel with full opacity; the default size of 4 gives 16 pixels, 64 bytes in
    // all and 16 bytes per row.
    for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
    std::vector<uint8_t> out;
    // The library takes a plain function pointer, so the lambda captures nothing and reaches the
    // output vector through ctx.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int n) {
            auto* bytes = static_cast<uint8_t*>(data);
            static_cast<std::vector<uint8_t>*>(ctx)->insert(static_cast<std::vector<uint8_t>*>(ctx)->end(), bytes, bytes + n);
        },
        &out, size, size, 4, pixels.data(), size * 4);
    return out;
}

std::optional<Rgb> colour_of(const std::shared_ptr<engine::Sprite>& sprite) {
    // The null checks must come first, and fewer than four bytes cannot hold one complete pixel.
    if (!sprite || !sprite->texture || sprite->texture->pixels.size() < 4) return std::nullopt;
    const auto& p = sprite->texture->pixels;
    return Rgb{p[0], p[1], p[2]};
}

// folder_ is declared before server_, so its path exists here and the folder outlives the server.
Site::Site() : server_(std::make_unique<brawl::PromoServer>(folder_.str())) {}

void Site::put(const std::string& path, const std::vector<uint8_t>& bytes) const {
    // Building the string from a range keeps the zero bytes that a PNG contains.
    folder_.write(path, std::string(bytes.begin(), bytes.end()));
}

std::string scenario(const nlohmann::json& extra) {
    nlohmann::json s = {{"settings", {{"Cipher_Passwords", pass_phrase}, {"GameId", "brawl"}}}};
    // Objects are merged key by key, so an extra entry under "settings" leaves the pass phrase in
    // place, while an array is replaced as a whole.
    s.merge_patch(extra);
    return s.dump();
}

testkit::Game::Files startup_game(const std::string& local_file, float scenetime) {
    const nlohmann::json startup = {{"objects",
                                     {{{"name", "Loader"}, {"components", {{{"type", "Korvanelocal"}, {"scenetime", scenetime}}}}},
                                      {{"name", "LoadAdIcon"}, {"components", {{{"type", "LoadAdIcon"}}}}}}}};
    return {{"build.json", R"({"scenes": ["Startup", "Menu"]})"},
            {"scenes/Startup.json", startup.dump()},
            {"scenes/Menu.json", R"({"objects": []})"},
            {"brawlUserDetails.xml", local_file}};
}

std::vector<std::string> requested(const testkit::Game& g) {
    std::vector<std::string> urls;
    // Nothing is filtered out, so a download that is tried twice is listed twice.
    for (const auto& e : g.events("http")) urls.push_back(e["url"].get<std::string>());
    return urls;
}

std::string content_file(const std::string& relative) { return testkit::source_file("content/" + relative); }

testkit::Game::Files menu_game() {
    return {{"build.json", R"({"scenes": ["Menu", "Other"]})"},
            {"scenes/Menu.json", R"({"objects": [
                {"name": "Canvas", "components": [{"type": "UiRect", "size": [1280, 720]}],
                 "children": [{"template": "promo_icon", "name": "PromoIcon", "active": false}]},
                {"name": "LoadAdIcon", "components": [{"type": "LoadAdIcon"}]}]})"},
            {"scenes/Other.json", R"({"objects": []})"},
            {"templates/promo_icon.json", content_file("templates/promo_icon.json")},
            {"assets/promo.json", content_file("assets/promo.json")}};
}

}  // namespace promo_test
