/*
 * Turns text into a Base64 document and back. Encrypting draws a salt and IV, derives the key from
 * the pass phrase and that salt, and appends the cipher text to them; decrypting cuts the same
 * layout apart and derives the same key again. UTF-8 is checked before enciphering and after
 * deciphering.
 */
#include "promo/cipher/text_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "promo/cipher/base64.h"
#include "promo/cipher/utf8.h"

namespace promo::cipher {
namespace {

constexpr std::size_t header_bytes = salt_bytes + block_bytes;

// Wipes a derived key however the scope is left.
struct KeyWipe {
    // A reference, so the caller's own key is wiped; declare the guard after the key so that it is
    // destroyed first.
    Key& key;
    ~KeyWipe() { OPENSSL_cleanse(key.data(), key.size()); }
};

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Key derive_key(std::string_view pass_phrase, std::span<const uint8_t, salt_bytes> salt) {
    // OpenSSL takes the length as an int, so a longer phrase would be cut by the cast.
    if (pass_phrase.size() > INT_MAX) throw std::length_error("PBKDF2: pass phrase too long");
    Key key;
    if (PKCS5_PBKDF2_HMAC(pass_phrase.data(), static_cast<int>(pass_phrase.size()), salt.data(),
                          static_cast<int>(salt.size()), key_iterations, EVP_sha1(), static_cast<int>(key.size()),
                          key.data()) != 1) {
        throw std::runtime_error("PBKDF2-HMAC-SHA1 key derivation failed in OpenSSL");
    }
    return key;
}

std::string encrypt_text(std::string_view plain_text, std::string_view pass_phrase) {
    const auto plain = as_bytes(plain_text);
    if (!is_utf8(plain)) throw std::invalid_argument("text to encipher is not valid UTF-8");
    std::vector<uint8_t> document(header_bytes);
    // One call fills both the salt and the IV, which lie next to each other.
    if (RAND_bytes(document.data(), static_cast<int>(document.size())) != 1) {
        throw std::runtime_error("OpenSSL gave no random bytes for the salt and IV");
    }
    const std::span<const uint8_t> header(document);
    Key key = derive_key(pass_phrase, header.first<salt_bytes>());
    const KeyWipe wipe{key};
    const std::vector<uint8_t> body = cbc_encrypt(key, header.subspan<salt_bytes, block_bytes>(), plain);
    // This may reallocate document and leave header dangling, so salt and IV must be used before
    // it.
    document.insert(document.end(), body.begin(), body.end());
    return base64_encode(document);
}

std::optional<std::string> decrypt_text(std::string_view cipher_text, std::string_view pass_phrase) {
    const auto document = base64_decode(cipher_text);
    // 64 bytes are salt and IV alone; the shortest document that can hold padded text is 96.
    if (!document || document->size() <= header_bytes) return std::nullopt;
    const std::span<const uint8_t> bytes(*document);
    const auto body = bytes.subspan(header_bytes);
    // Checked before the deliberately slow key derivation.
    if (body.size() % block_bytes != 0) return std::nullopt;
    Key key = derive_key(pass_phrase, bytes.first<salt_bytes>());
    const KeyWipe wipe{key};
    const auto plain = cbc_decrypt(key, bytes.subspan<salt_bytes, block_bytes>(), body);
    if (!plain || !is_utf8(*plain)) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

}  // namespace promo::cipher
