/*
 * Encrypts and decrypts 32-byte blocks by table lookup and chains them in CBC mode. The tables are
 * computed at compile time from GF(2^8) arithmetic. Constructing a cipher expands its key into one
 * schedule per direction, and a single round routine serves both directions, told apart by the
 * shifts, tables and schedule it is given. The vector functions add or check the padding around
 * the in-place ones and expand the key anew on each call.
 */
#include "promo/cipher/rijndael256.h"

#include <openssl/crypto.h>

#include <bit>
#include <stdexcept>
#include <string>

namespace promo::cipher {
namespace {

using ByteTable = std::array<uint8_t, 256>;
using RoundTables = std::array<std::array<uint32_t, 256>, 4>;

// Doubling in GF(2^8): a bit shifted out at the top comes back as an XOR with 0x1b, so 0x57 gives
// 0xae and 0x80 gives 0x1b.
constexpr uint8_t xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add: a doubles while b gives up its low bit, and XOR stands for addition. gf_mul(0x80,
// 3) is 0x80 ^ 0x1b = 0x9b.
constexpr uint8_t gf_mul(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a)) {
        if (b & 1) product ^= a;
    }
    return product;
}

// Row 0 in the high byte: a column is loaded big-endian from four consecutive bytes.
constexpr uint32_t column(uint8_t row0, uint8_t row1, uint8_t row2, uint8_t row3) {
    return uint32_t{row0} << 24 | uint32_t{row1} << 16 | uint32_t{row2} << 8 | row3;
}

struct Tables {
    ByteTable sbox{};
    ByteTable inv_sbox{};
    // round[r][x]: SubBytes then MixColumns of byte x sitting in row r, as a whole column, so one
    // round of one column is four lookups. inv_round likewise for InvSubBytes and InvMixColumns.
    RoundTables round{};
    RoundTables inv_round{};
};

constexpr Tables make_tables() {
    Tables t;
    // Powers of the generator 3 give logarithms, and logarithms give inverses in GF(2^8).
    std::array<uint8_t, 255> power{};
    ByteTable log{};
    uint8_t p = 1;
    // 255 steps meet each nonzero byte once, then p is back at 1. Zero has no logarithm, so log[0]
    // keeps its initial 0 and must not be used as one.
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        log[p] = static_cast<uint8_t>(i);
        p = gf_mul(p, 3);
    }
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^n is 3^(255 - n): 2 has logarithm 25, so its inverse is power[230] =
        // 0x8d. The % 255 is for x = 1, whose logarithm 0 would otherwise index one past the end;
        // 0 maps to itself.
        const uint8_t inv = x == 0 ? 0 : power[(255 - log[x]) % 255];
        // The affine step of SubBytes. For inv = 1 the rotations XOR to 0x1f, and 0x1f ^ 0x63 =
        // 0x7c.
        const uint8_t s = inv ^ std::rotl(inv, 1) ^ std::rotl(inv, 2) ^ std::rotl(inv, 3) ^ std::rotl(inv, 4) ^ 0x63;
        t.sbox[x] = s;
        t.inv_sbox[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint8_t i = t.inv_sbox[x];
        // The MixColumns factors that a row 0 byte contributes to rows 0 to 3. A byte one row
        // lower contributes the same factors moved down one row, hence the rotation: x = 0 gives
        // 0xc66363a5 for row 0 and 0xa5c66363 for row 1.
        const uint32_t mixed = column(gf_mul(s, 2), s, s, gf_mul(s, 3));
        const uint32_t inv_mixed = column(gf_mul(i, 14), gf_mul(i, 9), gf_mul(i, 13), gf_mul(i, 11));
        for (int r = 0; r < 4; ++r) {
            t.round[r][x] = std::rotr(mixed, 8 * r);
            t.inv_round[r][x] = std::rotr(inv_mixed, 8 * r);
        }
    }
    return t;
}

alignas(64) constexpr Tables tables = make_tables();

// Known S-box values: an error in the table arithmetic stops the build instead of producing
// unreadable documents.
static_assert(tables.sbox[0x00] == 0x63 && tables.sbox[0x01] == 0x7c && tables.sbox[0x53] == 0xed);
static_assert(tables.inv_sbox[0x63] == 0x00 && tables.inv_sbox[0xed] == 0x53);

uint32_t load_column(const uint8_t* bytes) { return column(bytes[0], bytes[1], bytes[2], bytes[3]); }

void store_column(uint32_t value, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

uint32_t sub_word(uint32_t w) {
    return column(tables.sbox[w >> 24], tables.sbox[(w >> 16) & 0xff], tables.sbox[(w >> 8) & 0xff], tables.sbox[w & 0xff]);
}

uint32_t inv_mix_column(uint32_t w) {
    // inv_round folds in InvSubBytes, so SubBytes first leaves InvMixColumns alone.
    const RoundTables& t = tables.inv_round;
    return t[0][tables.sbox[w >> 24]] ^ t[1][tables.sbox[(w >> 16) & 0xff]] ^ t[2][tables.sbox[(w >> 8) & 0xff]] ^
           t[3][tables.sbox[w & 0xff]];
}

// One block through all rounds. Row r of output column j comes from input column j + shift_r
// (mod 8): ShiftRows for Nb = 8 moves rows 1, 2, 3 left by 1, 3, 4; InvShiftRows by 7, 5, 4.
template <int shift1, int shift2, int shift3>
void run_rounds(const uint32_t* keys, int rounds, const RoundTables& t, const ByteTable& last, const uint8_t* in,
                uint8_t* out) {
    std::array<uint32_t, 8> s;
    std::array<uint32_t, 8> next;
    // The whole block is loaded before any output is written, which is what lets in and out be the
    // same memory.
    for (int j = 0; j < 8; ++j) s[j] = load_column(in + 4 * j) ^ keys[j];
    for (int round = 1; round < rounds; ++round) {
        keys += 8;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            // With the encrypting shifts, column 6 takes its rows from columns 6, 7, 1 and 2. Each
            // result reads several old columns, so it goes to next; storing into s at once would
            // feed new columns into later ones.
            next[j] = t[0][s[j] >> 24] ^ t[1][(s[(j + shift1) & 7] >> 16) & 0xff] ^
                      t[2][(s[(j + shift2) & 7] >> 8) & 0xff] ^ t[3][s[(j + shift3) & 7] & 0xff] ^ keys[j];
        }
        s = next;
    }
    keys += 8;
    for (int j = 0; j < 8; ++j) {
        // The last round has no MixColumns, so it uses the plain byte table instead of the
        // combined one.
        const uint32_t w = column(last[s[j] >> 24], last[(s[(j + shift1) & 7] >> 16) & 0xff],
                                  last[(s[(j + shift2) & 7] >> 8) & 0xff], last[s[(j + shift3) & 7] & 0xff]);
        store_column(w ^ keys[j], out + 4 * j);
    }
}

void require_whole_blocks(std::size_t size) {
    if (size % block_bytes != 0) {
        throw std::invalid_argument("Rijndael-256 CBC: " + std::to_string(size) +
                                    " bytes is not a whole number of 32-byte blocks");
    }
}

}  // namespace

// Fills 120 words, eight per round key, each from the word before it and the word eight back. The
// decrypting schedule is derived from the finished encrypting one, so the order of the two loops
// matters.
Rijndael256::Rijndael256(std::span<const uint8_t, key_bytes> key) {
    constexpr std::size_t key_words = key_bytes / 4;
    for (std::size_t i = 0; i < key_words; ++i) encrypt_keys_[i] = load_column(key.data() + 4 * i);
    uint8_t round_constant = 1;
    for (std::size_t i = key_words; i < schedule_words; ++i) {
        uint32_t temp = encrypt_keys_[i - 1];
        // Word 8, 16 and so on is rotated, substituted and given a round constant; word 12, 20 and
        // so on is only substituted, a step that keys longer than six words add.
        if (i % key_words == 0) {
            temp = sub_word(std::rotl(temp, 8)) ^ uint32_t{round_constant} << 24;
            round_constant = xtime(round_constant);
        } else if (i % key_words == 4) {
            temp = sub_word(temp);
        }
        encrypt_keys_[i] = encrypt_keys_[i - key_words] ^ temp;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (int j = 0; j < 8; ++j) {
            const uint32_t w = encrypt_keys_[8 * (rounds - round) + j];
            // Inner decrypting rounds mix the state before the key is XORed in, so their keys must
            // be mixed too. The first and last keys meet an unmixed state and stay as they are.
            decrypt_keys_[8 * round + j] = (round == 0 || round == rounds) ? w : inv_mix_column(w);
        }
    }
}

Rijndael256::~Rijndael256() {
    // OPENSSL_cleanse is not optimised away, as a plain memset of dying members could be.
    OPENSSL_cleanse(encrypt_keys_.data(), sizeof encrypt_keys_);
    OPENSSL_cleanse(decrypt_keys_.data(), sizeof decrypt_keys_);
}

void Rijndael256::encrypt_block(std::span<const uint8_t, block_bytes> in, std::span<uint8_t, block_bytes> out) const {
    run_rounds<1, 3, 4>(encrypt_keys_.data(), rounds, tables.round, tables.sbox, in.data(), out.data());
}

void Rijndael256::decrypt_block(std::span<const uint8_t, block_bytes> in, std::span<uint8_t, block_bytes> out) const {
    run_rounds<7, 5, 4>(decrypt_keys_.data(), rounds, tables.inv_round, tables.inv_sbox, in.data(), out.data());
}

void cbc_encrypt_blocks(const Rijndael256& cipher, std::span<const uint8_t, block_bytes> iv, std::span<uint8_t> data) {
    require_whole_blocks(data.size());
    const uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < data.size(); offset += block_bytes) {
        const auto block = data.subspan(offset).first<block_bytes>();
        for (std::size_t k = 0; k < block_bytes; ++k) block[k] ^= previous[k];
        cipher.encrypt_block(block, block);
        // The next block chains to this one's cipher text, which has just replaced the plain text
        // in data.
        previous = block.data();
    }
}

void cbc_decrypt_blocks(const Rijndael256& cipher, std::span<const uint8_t, block_bytes> iv, std::span<uint8_t> data) {
    require_whole_blocks(data.size());
    // Back to front, so the cipher block each one chains to is still intact.
    for (std::size_t offset = data.size(); offset != 0;) {
        offset -= block_bytes;
        const auto block = data.subspan(offset).first<block_bytes>();
        const uint8_t* previous = offset == 0 ? iv.data() : block.data() - block_bytes;
        cipher.decrypt_block(block, block);
        for (std::size_t k = 0; k < block_bytes; ++k) block[k] ^= previous[k];
    }
}

std::vector<uint8_t> cbc_encrypt(std::span<const uint8_t, key_bytes> key, std::span<const uint8_t, block_bytes> iv,
                                 std::span<const uint8_t> plain) {
    // 45 bytes leave a remainder of 13, so 19 bytes of value 19 follow and the total is 64.
    const std::size_t pad = block_bytes - plain.size() % block_bytes;
    std::vector<uint8_t> data(plain.begin(), plain.end());
    data.resize(plain.size() + pad, static_cast<uint8_t>(pad));
    cbc_encrypt_blocks(Rijndael256(key), iv, data);
    return data;
}

std::optional<std::vector<uint8_t>> cbc_decrypt(std::span<const uint8_t, key_bytes> key,
                                                std::span<const uint8_t, block_bytes> iv,
                                                std::span<const uint8_t> cipher_text) {
    // Checked first, so that the block function cannot throw over the length and data.back() has a
    // byte to read.
    if (cipher_text.empty() || cipher_text.size() % block_bytes != 0) return std::nullopt;
    std::vector<uint8_t> data(cipher_text.begin(), cipher_text.end());
    cbc_decrypt_blocks(Rijndael256(key), iv, data);
    const uint8_t pad = data.back();
    // The range keeps data.size() - pad from wrapping, as data holds at least one block.
    if (pad == 0 || pad > block_bytes) return std::nullopt;
    uint8_t mismatch = 0;
    // Differences from all the padding bytes are gathered before the result is judged.
    for (std::size_t i = data.size() - pad; i < data.size(); ++i) mismatch |= data[i] ^ pad;
    if (mismatch != 0) return std::nullopt;
    data.resize(data.size() - pad);
    return data;
}

}  // namespace promo::cipher
