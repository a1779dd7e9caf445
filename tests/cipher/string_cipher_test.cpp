/*
 * Checks the pass phrase encryption against a second implementation put together here from
 * OpenSSL's PBKDF2, libmcrypt and a small Base64, so a mistake made alike in Encrypt and Decrypt
 * still shows. Both sides must agree on one layout: Base64 over 32 bytes of salt, 32 bytes of IV
 * and CBC cipher text in 32-byte blocks. The reference is held to fixed vectors, then reads what
 * Encrypt writes and writes what the decryption reads. The last tests damage one good document in
 * many ways and expect empty text from Decrypt and nullopt from decrypt_text.
 */
#include "promo/cipher/string_cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "promo/cipher/text_cipher.h"
#include "tests/cipher/cipher_test_support.h"

namespace {

using EncryptStringSample::StringCipher;
using cipher_test::McryptCbc;
using cipher_test::pkcs7_pad;
using cipher_test::random_bytes;

constexpr const char* pass_phrase = "Xb7Qm2Lp9Rt4Vw1Z";

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// HMAC-SHA1, 1000 rounds and a 32-byte key belong to the document format, so changing one of them
// here makes the known documents fail.
std::vector<uint8_t> reference_key(std::string_view pass, std::span<const uint8_t> salt) {
    std::vector<uint8_t> key(32);
    // OpenSSL returns 1 on success. ASSERT_EQ would not compile here, since it needs a function
    // returning void.
    EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()), salt.data(),
                                     static_cast<int>(salt.size()), 1000, 32, key.data()),
              1);
    return key;
}

// Base64 of RFC 4648 written out here, so the reference shares neither our code nor the OpenSSL
// calls it makes.
constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string reference_base64(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        // Bytes past the end count as zero, so a short last group still fills 24 bits.
        for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? bytes[i + k] : 0u);
        // n bytes need n + 1 characters and '=' takes the rest. For "f", 0x66, the group is
        // 0x660000, whose first two six-bit pieces are 25 and 32, 'Z' and 'g', giving "Zg==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? base64_alphabet[group >> (18 - 6 * k) & 0x3f] : '=';
    }
    return text;
}

// Decodes what reference_base64 writes: whole groups of four, '=' only at the end.
std::vector<uint8_t> reference_unbase64(std::string_view text) {
    EXPECT_EQ(text.size() % 4, 0u) << "not Base64 from an encoder";
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // '=' is not in the alphabet, so find gives npos for it too; it adds zero bits and is
            // exempt from the check.
            const std::size_t value = base64_alphabet.find(text[i + k]);
            if (text[i + k] == '=') ++padding;
            else EXPECT_NE(value, std::string_view::npos) << "not Base64 from an encoder";
            group = group << 6 | (value == std::string_view::npos ? 0u : static_cast<uint32_t>(value));
        }
        // Each '=' drops one byte: "Zg==" rebuilds 0x660000 with a padding of 2, and only 0x66 is
        // kept.
        for (std::size_t k = 0; k < 3 - padding; ++k) bytes.push_back(static_cast<uint8_t>(group >> (16 - 8 * k)));
    }
    return bytes;
}

// A document put together from OpenSSL's PBKDF2 and libmcrypt alone, from an already padded body,
// so a badly padded one can be made too.
std::string reference_document(std::string_view pass, std::span<const uint8_t> salt, std::span<const uint8_t> iv,
                               std::vector<uint8_t> padded_plain) {
    // Encrypts in place; padded_plain is a copy, so the caller's bytes stay as they were. It has
    // to hold whole 32-byte blocks, as no padding is added here.
    McryptCbc(reference_key(pass, salt), iv).encrypt(padded_plain);
    std::vector<uint8_t> document(salt.begin(), salt.end());
    document.insert(document.end(), iv.begin(), iv.end());
    document.insert(document.end(), padded_plain.begin(), padded_plain.end());
    return reference_base64(document);
}

// Reads a document with OpenSSL's PBKDF2 and libmcrypt alone; nullopt on bad padding.
std::optional<std::string> reference_read(std::string_view text, std::string_view pass) {
    const auto document = reference_unbase64(text);
    // The first test keeps the unsigned subtraction from wrapping and guarantees a body for back()
    // below. The shortest readable document has 96 bytes, because even empty text is padded to a
    // full block.
    if (document.size() <= 64 || (document.size() - 64) % 32 != 0) return std::nullopt;
    const std::span<const uint8_t> salt(document.data(), 32);
    const std::span<const uint8_t> iv(document.data() + 32, 32);
    std::vector<uint8_t> body(document.begin() + 64, document.end());
    McryptCbc(reference_key(pass, salt), iv).decrypt(body);
    const uint8_t pad = body.back();
    // The upper bound also keeps body.size() - pad from wrapping, as the body holds at least 32
    // bytes.
    if (pad < 1 || pad > 32) return std::nullopt;
    for (std::size_t i = body.size() - pad; i < body.size(); ++i) {
        if (body[i] != pad) return std::nullopt;
    }
    return std::string(body.begin(), body.end() - pad);
}

std::string promotion_xml(std::size_t approximate_size) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
    // Stops once the size is reached, so the result runs over by up to an entry plus the closing
    // tag.
    for (int i = 1; xml.size() < approximate_size; ++i) {
        xml += "  <IDs NativePopupCount=\"1\" Package1=\"https://games.example/icons/com.maker.game" + std::to_string(i) +
               ".png\" DN=\"Straße Studios – 東京\" UR=\"https://promo.example/g.xml\" AUR=\"https://promo.example/a.xml\"/>\n";
    }
    return xml + "</Root>\n";
}

// Text of every length class: empty, under, at and over a block, multi-byte UTF-8, a NUL, a 5 KB document.
std::vector<std::string> sample_texts() {
    // Lengths 31, 32 and 33 take 1, 32 and 31 pad bytes, the 32 being a whole extra block. The
    // explicit length 10 keeps the text behind the NUL, which a plain literal would lose.
    return {"", "a", std::string(31, 'x'), std::string(32, 'y'), std::string(33, 'z'),
            "Straße – 東京 – 🎮", std::string("nul\0inside", 10), promotion_xml(5 * 1024)};
}

TEST(StringCipher, TheReferenceBase64AnswersTheStandardVectors) {
    // RFC 4648, section 10.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(reference_base64(bytes_of(plain)), encoded) << plain;
        EXPECT_EQ(reference_unbase64(encoded), bytes_of(plain)) << encoded;
    }
}

// Documents written once, outside this code, with PBKDF2 and Base64 from Python's standard
// library and libmcrypt's rijndael-256: salt[i] = 7i + 1, iv[i] = 255 - 3i, under pass_phrase.
// One, two and three blocks of cipher text, so the Base64 ends in no, two and one '='.
struct KnownDocument {
    std::string text;
    std::string document;
};

// The documents have 96, 128 and 160 bytes, which leave 0, 2 and 1 over when divided by 3, hence
// no, one and two '='. Salt and IV are shared, so the first 85 characters agree in all three.
const std::vector<KnownDocument> known_documents = {
    {"Straße – 東京",
     "AQgPFh0kKzI5QEdOVVxjanF4f4aNlJuiqbC3vsXM09r//Pn28/Dt6ufk4d7b2NXSz8zJxsPAvbq3tLGuq6iloufxoWkgBnxvFErXRdJ5456qiqZFwz5N+3nFDyl92WXu"},
    {"<Root><IDs Package1=\"com.maker.game\"/></Root>",
     "AQgPFh0kKzI5QEdOVVxjanF4f4aNlJuiqbC3vsXM09r//Pn28/Dt6ufk4d7b2NXSz8zJxsPAvbq3tLGuq6ilopnPHu4ulbZ9Wd3nA4q2oay7icio6zSOfqu6"
     "JYvMSAWFq3GUyJEzZUrG8AhyTVBj/xkk8JfhPwYq9sYGQhk0/Mg="},
    {"<?xml version=\"1.0\"?>\n<Root><IDs NativePopupCount=\"1\" DN=\"Studios\"/></Root>",
     "AQgPFh0kKzI5QEdOVVxjanF4f4aNlJuiqbC3vsXM09r//Pn28/Dt6ufk4d7b2NXSz8zJxsPAvbq3tLGuq6ilopy4/HvsRa0W7EjU05oijDELpoRT22Fzvs4J"
     "o9RAiehe/ZpN2KwRVRtsEhkD48u8xNABYURj+MldkFnUf+sw4L78DR1EKWBeRJLm0Csonq59/V4+l0CbfWxDze5g3bFoHg=="},
};

TEST(StringCipher, ReadsKnownDocuments) {
    for (const KnownDocument& known : known_documents) {
        EXPECT_EQ(StringCipher::Decrypt(known.document, pass_phrase), known.text) << known.text;
    }
}

// Guards the reference itself: if this fails, look at the helpers above before the cipher, since
// other tests lean on them.
TEST(StringCipher, TheReferenceWritesTheKnownDocuments) {
    std::vector<uint8_t> salt(32), iv(32);
    for (int i = 0; i < 32; ++i) {
        salt[i] = static_cast<uint8_t>(7 * i + 1);
        iv[i] = static_cast<uint8_t>(255 - 3 * i);
    }
    for (const KnownDocument& known : known_documents) {
        EXPECT_EQ(reference_document(pass_phrase, salt, iv, pkcs7_pad(bytes_of(known.text))), known.document) << known.text;
        EXPECT_EQ(reference_read(known.document, pass_phrase), known.text) << known.text;
    }
}

TEST(StringCipher, ReadsDocumentsWrittenByAnIndependentEncoder) {
    std::mt19937 rng(1);
    for (const std::string& text : sample_texts()) {
        const auto salt = random_bytes(rng, 32);
        const auto iv = random_bytes(rng, 32);
        const std::string document = reference_document(pass_phrase, salt, iv, pkcs7_pad(bytes_of(text)));
        // Uses decrypt_text because the first sample is empty: Decrypt gives "" for a refusal too,
        // while nullopt does not equal "".
        EXPECT_EQ(promo::cipher::decrypt_text(document, pass_phrase), text) << text.size() << " bytes";
    }
}

TEST(StringCipher, WritesDocumentsAnIndependentDecoderReads) {
    for (const std::string& text : sample_texts()) {
        EXPECT_EQ(reference_read(StringCipher::Encrypt(text, pass_phrase), pass_phrase), text) << text.size() << " bytes";
    }
}

TEST(StringCipher, DecryptUndoesEncryptForAnyPassPhrase) {
    // 300 bytes exceed the 64-byte block of SHA-1, where HMAC hashes the key before using it; the
    // empty pass phrase is the other extreme.
    for (const std::string& pass : {std::string(pass_phrase), std::string(), std::string("pässwörd ✓"), std::string(300, 'k')}) {
        for (const std::string& text : sample_texts()) {
            EXPECT_EQ(promo::cipher::decrypt_text(StringCipher::Encrypt(text, pass), pass), text)
                << text.size() << " bytes under a pass phrase of " << pass.size() << " bytes";
        }
    }
}

TEST(StringCipher, EachEncryptionDrawsAFreshSaltAndIv) {
    const auto first = reference_unbase64(StringCipher::Encrypt("same text", pass_phrase));
    const auto second = reference_unbase64(StringCipher::Encrypt("same text", pass_phrase));
    // Must stop the test on a mismatch, as std::equal with three iterators trusts the second range
    // to be long enough.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + 32, second.begin())) << "salt repeated";
    EXPECT_FALSE(std::equal(first.begin() + 32, first.begin() + 64, second.begin() + 32)) << "IV repeated";
}

TEST(StringCipher, SkipsLineBreaksAndSpacesInTheBase64) {
    const std::string text = promotion_xml(600);
    const std::string document = StringCipher::Encrypt(text, pass_phrase);
    std::string wrapped = "  ";
    // 76 characters are 19 whole groups of four, and substr shortens the last line by itself.
    for (std::size_t i = 0; i < document.size(); i += 76) wrapped += document.substr(i, 76) + "\r\n";
    wrapped += "\t\n";
    EXPECT_EQ(StringCipher::Decrypt(wrapped, pass_phrase), text);
}

TEST(StringCipher, EncryptRefusesTextThatIsNotUtf8) {
    // 0xC3 opens a two-byte sequence that is cut off here. Encrypt throws on such text, unlike
    // Decrypt, which answers it with empty text.
    EXPECT_THROW(StringCipher::Encrypt("caf\xc3", pass_phrase), std::invalid_argument);
}

// Keeps the salt and IV beside the finished document, so that bad_documents can encrypt other
// bodies under the same key and IV.
struct GoodDocument {
    std::vector<uint8_t> salt;
    std::vector<uint8_t> iv;
    std::string text;
    std::string document;
};

// ASCII text of 200 bytes, so its last block ends in 24 pad bytes of 24.
GoodDocument good_document() {
    std::mt19937 rng(2);
    // The members are initialised in order and the seed is fixed, so each run gets the same
    // document. The cut at 200 bytes falls behind the multi-byte name in the first entry and
    // splits no character.
    GoodDocument good{random_bytes(rng, 32), random_bytes(rng, 32), promotion_xml(200).substr(0, 200), ""};
    good.document = reference_document(pass_phrase, good.salt, good.iv, pkcs7_pad(bytes_of(good.text)));
    return good;
}

// The control for the bad documents: were this one unreadable, they would be refused whatever
// their damage.
TEST(StringCipher, ReadsTheGoodDocumentTheBadOnesAreMadeFrom) {
    const GoodDocument good = good_document();
    EXPECT_EQ(StringCipher::Decrypt(good.document, pass_phrase), good.text);
}

struct BadDocument {
    std::string name;
    std::string text;
    std::string pass = pass_phrase;
};

std::vector<BadDocument> bad_documents() {
    const GoodDocument good = good_document();
    const std::string& text = good.document;
    const auto bytes = reference_unbase64(text);
    // Cuts the decoded bytes and encodes them again, so the Base64 stays well formed and only the
    // length is wrong.
    const auto first_bytes = [&](std::size_t keep) {
        return reference_base64(std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep));
    };
    // The last byte of the second-to-last cipher block turns the pad byte 24 into 25.
    auto tampered = bytes;
    // CBC XORs each decrypted block with the cipher block before it, so a bit flipped here flips
    // the same bit of the last plain block. The document has 288 bytes, making this index 255. A
    // pad of 25 then demands 25 bytes of 25, but the others are still 24.
    tampered[bytes.size() - 33] ^= 0x01;
    // Adds no padding, so each body must be exactly 32 bytes. In 29 letters plus 3, 3, 2, the
    // final 2 asks for two bytes of 2 and finds a 3.
    const auto with_body = [&](std::string_view body) {
        return reference_document(pass_phrase, good.salt, good.iv, bytes_of(body));
    };
    // Pads correctly, which leaves the refusal to the UTF-8 check.
    const auto with_text = [&](std::string_view plain) {
        return reference_document(pass_phrase, good.salt, good.iv, pkcs7_pad(bytes_of(plain)));
    };
    std::string star = text;
    // Replaces a character instead of inserting one, so the length stays a multiple of four.
    star[text.size() / 2] = '*';
    std::string equals = text;
    equals[text.size() / 2] = '=';

    // Dropping a whole block leaves a valid length, but the text now ends in XML where padding
    // should be. The zero pad byte is appended as a char, since the literal "\0" would append
    // nothing.
    return {
        {"wrong pass phrase", text, "Xb7Qm2Lp9Rt4Vw1Y"},
        {"pass phrase in another case", text, "xb7qm2lp9rt4vw1z"},
        {"empty pass phrase", text, ""},
        {"pass phrase with a trailing space", text, std::string(pass_phrase) + " "},
        {"empty text", ""},
        {"only whitespace", " \r\n\t"},
        {"not Base64 at all", "This is not a promotion document!"},
        {"a star inside the Base64", star},
        {"an equals sign inside the Base64", equals},
        {"dashes after the Base64", text + "----"},
        {"Base64 cut short by four characters", text.substr(0, text.size() - 4)},
        {"Base64 cut short by one character", text.substr(0, text.size() - 1)},
        {"salt and IV only", first_bytes(64)},
        {"one byte short of the salt and IV", first_bytes(63)},
        {"cut short by a whole block", first_bytes(bytes.size() - 32)},
        {"cut short by one byte", first_bytes(bytes.size() - 1)},
        {"pad byte tampered with", reference_base64(tampered)},
        {"pad bytes that disagree", with_body(std::string(29, 'a') + "\x03\x03\x02")},
        {"pad byte zero", with_body(std::string(31, 'a') + '\0')},
        {"pad byte beyond the block", with_body(std::string(31, 'a') + "\x21")},
        {"no padding at all", with_body(std::string(32, 'a'))},
        {"text that is not UTF-8", with_text("\xff\xfe<Root/>")},
        {"text ending inside a UTF-8 sequence", with_text("caf\xc3")},
        {"text with an encoded surrogate", with_text("\xed\xa0\x80")},
    };
}

TEST(StringCipher, AnythingButAGoodDocumentUnderItsPassPhraseGivesEmptyText) {
    for (const BadDocument& bad : bad_documents()) {
        EXPECT_EQ(StringCipher::Decrypt(bad.text, bad.pass), "") << bad.name;
        EXPECT_EQ(promo::cipher::decrypt_text(bad.text, bad.pass), std::nullopt) << bad.name;
    }
}

}  // namespace
