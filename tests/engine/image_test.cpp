// Decoding downloaded image bytes: good icons load, hostile or broken ones are refused cheaply.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/assets.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives no bytes, which load_image refuses, so the caller's assertion
// reports it.
std::vector<uint8_t> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Images, AShippedIconDecodesToItsSize) {
    const fs::path icons = fs::path(BRAWL_SOURCE_DIR) / "content/promo/icons";
    ASSERT_TRUE(fs::is_directory(icons));
    int decoded = 0;
    for (auto& e : fs::directory_iterator(icons)) {
        engine::Texture t;
        ASSERT_TRUE(t.load_image(read(e.path()))) << e.path();
        // Pixels are stored with four bytes each, whatever the file itself held: a 2x2 image takes
        // 16.
        EXPECT_EQ(t.pixels.size(), size_t(t.width) * t.height * 4);
        ++decoded;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(decoded, 0);
}

TEST(Images, BrokenAndHostileBytesAreRefusedAndLeaveTheTextureAlone) {
    const fs::path findings = fs::path(BRAWL_SOURCE_DIR) / "tests/fuzz/findings/promo";
    // The inputs written here are no bytes, only the start of a PNG signature, and 64 bytes of
    // 0xff. They keep the test meaningful when the findings folder does not exist.
    std::vector<std::vector<uint8_t>> inputs = {{}, {0x89, 'P', 'N', 'G'}, std::vector<uint8_t>(64, 0xff)};
    if (fs::is_directory(findings))
        for (auto& e : fs::directory_iterator(findings))
            if (e.path().extension() != ".md") {
                auto bytes = read(e.path());
                // The check for empty is needed because erasing at begin() of an empty vector is
                // undefined.
                if (!bytes.empty()) bytes.erase(bytes.begin());  // the fuzz target's selector byte
                inputs.push_back(bytes);
            }
    for (auto& bytes : inputs) {
        engine::Texture t;
        // A marker value: a load that fails after writing the size would change it.
        t.width = 7;
        EXPECT_FALSE(t.load_image(bytes)) << bytes.size() << " bytes";
        EXPECT_EQ(t.width, 7);
    }
}

// The callback that stb_image_write hands encoded bytes to. The first argument must be the address
// of a std::vector<uint8_t>. An encoder may call it many times for one image, so it adds at the
// end and does not replace.
void append(void* out, void* data, int size) {
    auto* bytes = static_cast<uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), bytes, bytes + size);
}

// A whole, well-formed 2x2 image in the given format, as another decoder would take it.
enum class Format { Png, Jpeg, Bmp };
std::vector<uint8_t> image(Format format) {
    const uint8_t pixels[2 * 2 * 3] = {200, 10, 10, 10, 200, 10, 10, 10, 200, 90, 90, 90};
    std::vector<uint8_t> out;
    switch (format) {
        // The last argument is the length of a row in bytes, 2 pixels times 3 channels = 6. For
        // JPEG, the 90 in the same place is the quality.
        case Format::Png: stbi_write_png_to_func(append, &out, 2, 2, 3, pixels, 2 * 3); break;
        case Format::Jpeg: stbi_write_jpg_to_func(append, &out, 2, 2, 3, pixels, 90); break;
        case Format::Bmp: stbi_write_bmp_to_func(append, &out, 2, 2, 3, pixels); break;
    }
    return out;
}

// A 1x1 GIF: header, two-colour table, one image of one pixel, trailer.
const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                                  0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};

std::vector<uint8_t> random_bytes() {
    // The fixed seed gives the same 64 bytes on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::vector<uint8_t> out(64);
    for (auto& b : out) b = static_cast<uint8_t>(gen());
    return out;
}

struct DecodeCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool decodes;
};

TEST(Images, OnlyPngBytesBecomeATexture) {
    // Kept in a variable because the truncated case takes the first half of these same bytes.
    const auto png = image(Format::Png);
    const DecodeCase cases[] = {
        {"a small PNG", png, true},
        {"a JPEG", image(Format::Jpeg), false},
        {"a GIF", gif, false},
        {"a BMP", image(Format::Bmp), false},
        {"random bytes", random_bytes(), false},
        {"no bytes", {}, false},
        {"a PNG cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Texture t;
        t.width = 7;
        EXPECT_EQ(t.load_image(c.bytes), c.decodes);
        // Success must replace the marker 7 by the real width of 2 and fill 16 bytes; a refusal
        // must leave 7 and no pixels.
        EXPECT_EQ(t.width, c.decodes ? 2 : 7);
        EXPECT_EQ(t.pixels.size(), c.decodes ? size_t(2 * 2 * 4) : 0u);
    }
}

}  // namespace
