#include "promo/cipher/string_cipher.h"

#include <exception>

#include "promo/cipher/text_cipher.h"

namespace EncryptStringSample {

std::string StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    try {
        return promo::cipher::decrypt_text(cipherText, passPhrase).value_or("");
    } catch (const std::exception&) {
        // Only an OpenSSL or allocation failure gets here; the caller treats it as a bad document.
        return "";
    }
}

std::string StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase) {
    return promo::cipher::encrypt_text(plainText, passPhrase);
}

}  // namespace EncryptStringSample
