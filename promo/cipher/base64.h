#pragma once
// Base64 (RFC 4648, with padding) of the enciphered promotion documents.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace promo::cipher {

// Throws std::length_error past what OpenSSL encodes in one call (about 1.5 GiB).
std::string base64_encode(std::span<const uint8_t> bytes);

// Spaces, tabs and line breaks anywhere are skipped, as documents may be wrapped or end in a
// newline. nullopt for any other character outside the alphabet, '=' anywhere but the last one or
// two places, or a length that is not a multiple of 4.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);

}  // namespace promo::cipher
