/*
 * Holds our 32-byte-block Rijndael in CBC mode to libmcrypt's, an independent reference, in both
 * directions. Fixed seeds drive the random keys, IVs and texts, so a failing case comes back on
 * the next run. The whole-block comparisons share random_cases and work in place on copies of the
 * plain text, while the padded ones walk through all lengths up to three blocks. The remaining
 * tests feed malformed input: padded deciphering answers with an empty optional, the whole-block
 * calls throw.
 */
#include "promo/cipher/rijndael256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/cipher/cipher_test_support.h"

namespace {

using namespace promo::cipher;
using cipher_test::McryptCbc;
using cipher_test::pkcs7_pad;
using cipher_test::random_bytes;

Key random_key(std::mt19937& rng) {
    Key key;
    const auto bytes = random_bytes(rng, key.size());
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

Block random_iv(std::mt19937& rng) {
    Block iv;
    const auto bytes = random_bytes(rng, iv.size());
    std::copy(bytes.begin(), bytes.end(), iv.begin());
    return iv;
}

constexpr int trials = 300;

// Runs `check` on random keys, IVs and whole-block lengths.
template <class Check> void random_cases(unsigned seed, Check check) {
    std::mt19937 rng(seed);
    // One to 48 blocks, so 32 to 1536 bytes. Zero is left out: an empty text would equal its
    // cipher text and trip the ASSERT_NE below.
    std::uniform_int_distribution<std::size_t> blocks(1, 48);
    for (int trial = 0; trial < trials; ++trial) {
        const Key key = random_key(rng);
        const Block iv = random_iv(rng);
        const auto plain = random_bytes(rng, block_bytes * blocks(rng));
        // A failed ASSERT inside the check returns from the lambda alone, so the remaining trials
        // still run.
        check(key, iv, plain, trial);
    }
}

TEST(Rijndael256Cbc, EnciphersExactlyAsLibmcrypt) {
    random_cases(20240611, [](const Key& key, const Block& iv, const std::vector<uint8_t>& plain, int trial) {
        auto ours = plain;
        cbc_encrypt_blocks(Rijndael256(key), iv, ours);
        auto theirs = plain;
        // Each case needs a fresh stream, since a McryptCbc carries its chain from one call into
        // the next.
        McryptCbc(key, iv).encrypt(theirs);
        ASSERT_EQ(ours, theirs) << "trial " << trial << ", " << plain.size() << " bytes";
    });
}

TEST(Rijndael256Cbc, DeciphersWhatLibmcryptEnciphers) {
    random_cases(7, [](const Key& key, const Block& iv, const std::vector<uint8_t>& plain, int trial) {
        auto data = plain;
        McryptCbc(key, iv).encrypt(data);
        // Shows that the reference changed the text; otherwise a decipher that did nothing would
        // pass.
        ASSERT_NE(data, plain);
        cbc_decrypt_blocks(Rijndael256(key), iv, data);
        ASSERT_EQ(data, plain) << "trial " << trial << ", " << plain.size() << " bytes";
    });
}

TEST(Rijndael256Cbc, LibmcryptDeciphersWhatWeEncipher) {
    random_cases(99, [](const Key& key, const Block& iv, const std::vector<uint8_t>& plain, int trial) {
        auto data = plain;
        cbc_encrypt_blocks(Rijndael256(key), iv, data);
        McryptCbc(key, iv).decrypt(data);
        ASSERT_EQ(data, plain) << "trial " << trial << ", " << plain.size() << " bytes";
    });
}

// Every length from empty through three blocks, so each padding length 1..32 occurs.
TEST(Rijndael256Cbc, PaddedEncipheringMatchesLibmcryptOnPkcs7PaddedText) {
    std::mt19937 rng(31337);
    for (std::size_t length = 0; length <= 3 * block_bytes; ++length) {
        const Key key = random_key(rng);
        const Block iv = random_iv(rng);
        const auto plain = random_bytes(rng, length);
        // Text that already fills its blocks gains a whole block: 0 bytes become 32 and 96 become
        // 128, while 33 grow to 64 with 31 bytes of padding.
        auto reference = pkcs7_pad(plain);
        McryptCbc(key, iv).encrypt(reference);
        EXPECT_EQ(cbc_encrypt(key, iv, plain), reference) << length << " bytes";
    }
}

TEST(Rijndael256Cbc, PaddedDecipheringStripsLibmcryptsPkcs7PaddedText) {
    std::mt19937 rng(4242);
    for (std::size_t length = 0; length <= 3 * block_bytes; ++length) {
        const Key key = random_key(rng);
        const Block iv = random_iv(rng);
        const auto plain = random_bytes(rng, length);
        auto cipher_text = pkcs7_pad(plain);
        McryptCbc(key, iv).encrypt(cipher_text);
        const auto deciphered = cbc_decrypt(key, iv, cipher_text);
        // For length 0 the result must hold an empty vector, not be an empty optional. ASSERT also
        // stops the test before the dereference below.
        ASSERT_TRUE(deciphered.has_value()) << length << " bytes";
        EXPECT_EQ(*deciphered, plain) << length << " bytes";
    }
}

struct BadCipherText {
    std::string name;
    std::vector<uint8_t> last_block_tail;  // written over the end of an otherwise random final block
    std::size_t length = 2 * block_bytes;
    friend void PrintTo(const BadCipherText& c, std::ostream* os) { *os << c.name; }
};

class Rijndael256CbcRejects : public testing::TestWithParam<BadCipherText> {};

// The plain text is chosen, then enciphered by libmcrypt without padding, so whatever sits at the
// end is exactly what our decipher finds there.
TEST_P(Rijndael256CbcRejects, BadPaddingOrLength) {
    const BadCipherText& c = GetParam();
    std::mt19937 rng(11);
    const Key key = random_key(rng);
    const Block iv = random_iv(rng);
    auto data = random_bytes(rng, c.length);
    std::copy(c.last_block_tail.begin(), c.last_block_tail.end(), data.end() - c.last_block_tail.size());
    // Only whole blocks go through libmcrypt. Other lengths, and the empty text, stay as they are
    // and must be refused for their length.
    if (c.length % block_bytes == 0 && c.length != 0) McryptCbc(key, iv).encrypt(data);
    EXPECT_FALSE(cbc_decrypt(key, iv, data).has_value());
}

std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// The last byte claims a full block of padding, so only a check reaching back to the first of the
// 32 bytes notices the wrong one.
std::vector<uint8_t> whole_block_of_32_but_first(int first) {
    std::vector<uint8_t> block(32, 32);
    block[0] = static_cast<uint8_t>(first);
    return block;
}

// In 7, 3, 3 the last byte announces three bytes of padding, but the first of those three is 7.
// The strings become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rijndael256CbcRejects,
    testing::Values(BadCipherText{"PadByteZero", bytes_of({0x00})},
                    BadCipherText{"PadByteBeyondTheBlock", bytes_of({33})},
                    BadCipherText{"PadByteFF", bytes_of({0xff})},
                    BadCipherText{"PadBytesDisagree", bytes_of({0x07, 0x03, 0x03})},
                    BadCipherText{"FullBlockPadWithOneWrongByte", whole_block_of_32_but_first(31)},
                    BadCipherText{"Empty", {}, 0},
                    BadCipherText{"ShortOfABlock", {}, 31},
                    BadCipherText{"BlockAndAByte", {}, 33},
                    BadCipherText{"ShortOfTwoBlocks", {}, 63}),
    [](const testing::TestParamInfo<BadCipherText>& info) { return info.param.name; });

TEST(Rijndael256Cbc, WholeBlockModeRefusesPartialBlocks) {
    const Key key{};
    const Block iv{};
    const Rijndael256 cipher(key);
    // One whole block and 8 bytes over.
    std::vector<uint8_t> data(40);
    EXPECT_THROW(cbc_encrypt_blocks(cipher, iv, data), std::invalid_argument);
    EXPECT_THROW(cbc_decrypt_blocks(cipher, iv, data), std::invalid_argument);
}

}  // namespace
