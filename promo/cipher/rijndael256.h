#pragma once
// Rijndael with a 256-bit block and a 256-bit key (Nb = Nk = 8, 14 rounds), and CBC chaining with
// PKCS#7 padding. AES fixes the block at 128 bits, so no maintained library offers this variant.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace promo::cipher {

inline constexpr std::size_t block_bytes = 32;
inline constexpr std::size_t key_bytes = 32;

using Block = std::array<uint8_t, block_bytes>;
using Key = std::array<uint8_t, key_bytes>;

// The expanded round keys of one key; wiped on destruction.
class Rijndael256 {
public:
    explicit Rijndael256(std::span<const uint8_t, key_bytes> key);
    ~Rijndael256();
    Rijndael256(const Rijndael256&) = delete;
    Rijndael256& operator=(const Rijndael256&) = delete;

    // in and out may be the same block.
    void encrypt_block(std::span<const uint8_t, block_bytes> in, std::span<uint8_t, block_bytes> out) const;
    void decrypt_block(std::span<const uint8_t, block_bytes> in, std::span<uint8_t, block_bytes> out) const;

private:
    static constexpr int rounds = 14;
    static constexpr std::size_t schedule_words = 8 * (rounds + 1);
    std::array<uint32_t, schedule_words> encrypt_keys_;
    // The equivalent inverse cipher's keys: reversed, with InvMixColumns applied to the inner rounds.
    std::array<uint32_t, schedule_words> decrypt_keys_;
};

// CBC over whole blocks, in place, no padding. Throws std::invalid_argument when data.size() is not
// a multiple of block_bytes.
void cbc_encrypt_blocks(const Rijndael256& cipher, std::span<const uint8_t, block_bytes> iv, std::span<uint8_t> data);
void cbc_decrypt_blocks(const Rijndael256& cipher, std::span<const uint8_t, block_bytes> iv, std::span<uint8_t> data);

// Pads with PKCS#7 (1 to 32 bytes, a whole block when plain is already aligned), then chains.
std::vector<uint8_t> cbc_encrypt(std::span<const uint8_t, key_bytes> key, std::span<const uint8_t, block_bytes> iv,
                                 std::span<const uint8_t> plain);
// nullopt when the length is 0 or not a multiple of block_bytes, or the padding is not PKCS#7.
std::optional<std::vector<uint8_t>> cbc_decrypt(std::span<const uint8_t, key_bytes> key,
                                                std::span<const uint8_t, block_bytes> iv,
                                                std::span<const uint8_t> cipher_text);

}  // namespace promo::cipher
