/*
 * Converts between bytes and base64 text with OpenSSL's block functions, adding the checks and
 * length corrections those leave to the caller. Decoding ignores whitespace and reports malformed
 * text as nullopt, while encoding throws on oversized input.
 */
#include "promo/cipher/base64.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace promo::cipher {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool in_alphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
    // OpenSSL takes and returns lengths as int; this bound keeps the encoded length, 4 characters
    // per 3 bytes, within that range.
    if (bytes.size() > INT_MAX / 4 * 3) throw std::length_error("base64: input too large");
    // The extra place is for the terminating NUL that OpenSSL writes: 4 bytes need 8 characters
    // plus 1, and the resize below drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::vector<uint8_t>> base64_decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!is_space(c)) compact.push_back(c);
    }
    if (compact.size() % 4 != 0 || compact.size() > INT_MAX) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
    // OpenSSL reads '=' anywhere as zero bits and trims a trailing '-', so the alphabet is checked here.
    for (std::size_t i = 0; i + padding < compact.size(); ++i) {
        if (!in_alphabet(compact[i])) return std::nullopt;
    }
    std::vector<uint8_t> bytes(compact.size() / 4 * 3);
    // Empty or all-blank text is valid and gives no bytes, which differs from nullopt.
    if (bytes.empty()) return bytes;
    // "TWE=" decodes to 3 bytes, and its one padding place is then cut off, leaving the 2 bytes of
    // "Ma".
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                        static_cast<int>(compact.size()));
    if (decoded < 0) return std::nullopt;
    // OpenSSL counts the padded places as decoded zero bytes.
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

}  // namespace promo::cipher
