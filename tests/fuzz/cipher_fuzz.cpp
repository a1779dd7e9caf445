// Any text may arrive as a promotion document: deciphering it must never crash, leak or hang, and
// whatever it does yield must be UTF-8 that enciphers and deciphers back to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "promo/cipher/string_cipher.h"
#include "promo/cipher/utf8.h"

namespace {
constexpr std::string_view pass_phrase = "Xb7Qm2Lp9Rt4Vw1Z";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using EncryptStringSample::StringCipher;
    const std::string plain = StringCipher::Decrypt({reinterpret_cast<const char*>(data), size}, pass_phrase);
    if (plain.empty()) return 0;
    if (!promo::cipher::is_utf8({reinterpret_cast<const uint8_t*>(plain.data()), plain.size()})) __builtin_trap();
    if (StringCipher::Decrypt(StringCipher::Encrypt(plain, pass_phrase), pass_phrase) != plain) __builtin_trap();
    return 0;
}
