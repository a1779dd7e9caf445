#pragma once
// Enciphered text documents, as the promotion configuration is stored and served:
//   Base64( salt[32] | iv[32] | Rijndael-256-CBC-PKCS#7(key, iv, UTF-8 text) )
// with key = PBKDF2-HMAC-SHA1(pass phrase, salt, 1000 iterations, 32 bytes).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "promo/cipher/rijndael256.h"

namespace promo::cipher {

inline constexpr std::size_t salt_bytes = 32;
inline constexpr int key_iterations = 1000;

// Throws std::runtime_error only when OpenSSL itself fails.
Key derive_key(std::string_view pass_phrase, std::span<const uint8_t, salt_bytes> salt);

// A fresh random salt and IV each call. Throws std::invalid_argument when plain_text is not UTF-8
// (it could never be read back), std::runtime_error when no random bytes can be had.
std::string encrypt_text(std::string_view plain_text, std::string_view pass_phrase);

// nullopt unless the text is a document enciphered with this pass phrase that holds valid UTF-8:
// bad Base64, too short, not whole blocks, bad padding or bad UTF-8.
std::optional<std::string> decrypt_text(std::string_view cipher_text, std::string_view pass_phrase);

}  // namespace promo::cipher
