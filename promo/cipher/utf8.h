#pragma once
// Checks deciphered text before the game reads it as UTF-8.
#include <cstdint>
#include <span>

namespace promo::cipher {

// Well-formed UTF-8: no stray continuation bytes, no truncated sequences, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool is_utf8(std::span<const uint8_t> bytes);

}  // namespace promo::cipher
