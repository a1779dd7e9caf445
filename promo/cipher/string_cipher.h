#pragma once
// The promotion configuration's cipher, under the name the promotion code calls it by. The format
// and the plain API are in promo/cipher/text_cipher.h.
#include <string>
#include <string_view>

namespace EncryptStringSample {

class StringCipher {
public:
    // The deciphered UTF-8 text, or "" when anything fails: wrong pass phrase, bad Base64, a
    // truncated document, bad padding. An empty document and a bad one look the same here.
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
    // The inverse of Decrypt, with a fresh random salt and IV; for the tools that write documents.
    // Throws std::invalid_argument when plainText is not UTF-8.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
};

}  // namespace EncryptStringSample
