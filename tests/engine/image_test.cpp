// Decoding downloaded image bytes: good icons load, hostile or broken ones are refused cheaply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets.h"

namespace fs = std::filesystem;

namespace {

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
        EXPECT_EQ(t.pixels.size(), size_t(t.width) * t.height * 4);
        ++decoded;
    }
    EXPECT_GT(decoded, 0);
}

TEST(Images, BrokenAndHostileBytesAreRefusedAndLeaveTheTextureAlone) {
    const fs::path findings = fs::path(BRAWL_SOURCE_DIR) / "tests/fuzz/findings/promo";
    std::vector<std::vector<uint8_t>> inputs = {{}, {0x89, 'P', 'N', 'G'}, std::vector<uint8_t>(64, 0xff)};
    if (fs::is_directory(findings))
        for (auto& e : fs::directory_iterator(findings))
            if (e.path().extension() != ".md") {
                auto bytes = read(e.path());
                if (!bytes.empty()) bytes.erase(bytes.begin());  // the fuzz target's selector byte
                inputs.push_back(bytes);
            }
    for (auto& bytes : inputs) {
        engine::Texture t;
        t.width = 7;
        EXPECT_FALSE(t.load_image(bytes)) << bytes.size() << " bytes";
        EXPECT_EQ(t.width, 7);
    }
}

}  // namespace
