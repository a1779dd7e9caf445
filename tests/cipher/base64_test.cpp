#include "promo/cipher/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace promo::cipher;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct Vector {
    std::string plain;
    std::string encoded;
};

// RFC 4648, section 10.
const std::vector<Vector> rfc_vectors = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                         {"foobar", "Zm9vYmFy"}};

TEST(Base64, EncodesTheStandardVectors) {
    for (const Vector& v : rfc_vectors) EXPECT_EQ(base64_encode(bytes_of(v.plain)), v.encoded) << v.plain;
}

TEST(Base64, DecodesTheStandardVectors) {
    for (const Vector& v : rfc_vectors) EXPECT_EQ(base64_decode(v.encoded), bytes_of(v.plain)) << v.encoded;
}

TEST(Base64, DecodesAllByteValuesBack) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const std::vector<uint8_t> bytes(all.begin(), all.begin() + length);
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << length << " bytes";
    }
}

TEST(Base64, SkipsSpacesTabsAndLineBreaks) {
    EXPECT_EQ(base64_decode(" Zm9v\r\nYm\tFy\n"), bytes_of("foobar"));
    EXPECT_EQ(base64_decode("Zm9vYg==\n"), bytes_of("foob"));
}

TEST(Base64, RefusesWhatIsNotBase64) {
    const std::vector<std::string> bad = {
        "Zm9",        // length not a multiple of 4
        "Zm9vY",      // likewise, after a whole group
        "Zm9-",       // character outside the alphabet
        "Zm9v----",   // OpenSSL alone would trim trailing dashes
        "Zm9v.A==",   // character outside the alphabet
        "Zm=v",       // padding in the middle of a group
        "=Zm9",       // padding at the start
        "Zg==Zm9v",   // padding before more data
        "Z===",       // three padding characters
        "====",       // padding only
        "Zm9v\vYmFy", // vertical tab is not skipped
        std::string("Zm9v\0YmFy", 9),
        "Zm9\xc3\xa9",
    };
    for (const std::string& text : bad) EXPECT_EQ(base64_decode(text), std::nullopt) << text;
}

}  // namespace
