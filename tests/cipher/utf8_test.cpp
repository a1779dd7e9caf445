#include "promo/cipher/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool utf8(std::string_view text) {
    return promo::cipher::is_utf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

TEST(Utf8, AcceptsWellFormedText) {
    const std::vector<std::string> good = {
        "",
        "plain ASCII <IDs/>",
        std::string("with a NUL\0inside", 17),
        "\xc2\x80",          // U+0080, the first two-byte form
        "Straße",            // two-byte
        "\xe0\xa0\x80",      // U+0800, the first three-byte form
        "東京 – \xed\x9f\xbf", // three-byte, up to U+D7FF just below the surrogates
        "\xee\x80\x80",      // U+E000, just above the surrogates
        "\xf0\x90\x80\x80",  // U+10000, the first four-byte form
        "🎮",
        "\xf4\x8f\xbf\xbf",  // U+10FFFF, the last code point
    };
    for (const std::string& text : good) EXPECT_TRUE(utf8(text)) << text;
}

TEST(Utf8, RefusesMalformedText) {
    const std::vector<std::string> bad = {
        "\x80",              // continuation byte without a lead
        "a\xbf",             // likewise after ASCII
        "\xc0\xaf",          // overlong '/'
        "\xc1\xbf",          // overlong
        "\xe0\x9f\xbf",      // overlong three-byte form
        "\xf0\x8f\xbf\xbf",  // overlong four-byte form
        "\xed\xa0\x80",      // U+D800, a surrogate
        "\xed\xbf\xbf",      // U+DFFF, a surrogate
        "\xf4\x90\x80\x80",  // U+110000, past the last code point
        "\xf5\x80\x80\x80",  // lead byte past F4
        "\xff",
        "caf\xc3",           // cut off after the lead byte
        "\xe6\x9d",          // cut off inside a three-byte form
        "\xf0\x9f\x8e",      // cut off inside a four-byte form
        "\xc3\x28",          // lead byte followed by ASCII
        "\xe6\x9d\x41",      // third byte not a continuation
    };
    for (const std::string& text : bad) EXPECT_FALSE(utf8(text)) << testing::PrintToString(text);
}

}  // namespace
