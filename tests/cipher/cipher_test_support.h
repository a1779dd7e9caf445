#pragma once
// libmcrypt's rijndael-256 in CBC mode, the independent reference our Rijndael is checked and
// timed against, and random data to feed both.
#include <mcrypt.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

namespace cipher_test {

// One CBC stream: successive calls continue the chain. libmcrypt never pads.
class McryptCbc {
public:
    McryptCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
        char algorithm[] = "rijndael-256";
        char mode[] = "cbc";
        td_ = mcrypt_module_open(algorithm, nullptr, mode, nullptr);
        if (td_ == MCRYPT_FAILED) throw std::runtime_error("libmcrypt offers no rijndael-256 in CBC mode");
        if (mcrypt_enc_get_block_size(td_) != 32 || static_cast<std::size_t>(mcrypt_enc_get_iv_size(td_)) != iv.size()) {
            mcrypt_module_close(td_);
            throw std::runtime_error("libmcrypt's rijndael-256 does not have a 32-byte block and IV");
        }
        // libmcrypt takes non-const buffers and copies them.
        std::vector<uint8_t> key_copy(key.begin(), key.end());
        std::vector<uint8_t> iv_copy(iv.begin(), iv.end());
        if (mcrypt_generic_init(td_, key_copy.data(), static_cast<int>(key_copy.size()), iv_copy.data()) < 0) {
            mcrypt_module_close(td_);
            throw std::runtime_error("libmcrypt refused the key or IV");
        }
    }
    ~McryptCbc() {
        mcrypt_generic_deinit(td_);
        mcrypt_module_close(td_);
    }
    McryptCbc(const McryptCbc&) = delete;
    McryptCbc& operator=(const McryptCbc&) = delete;

    void encrypt(std::span<uint8_t> data) { check(mcrypt_generic(td_, data.data(), static_cast<int>(data.size()))); }
    void decrypt(std::span<uint8_t> data) { check(mdecrypt_generic(td_, data.data(), static_cast<int>(data.size()))); }

private:
    static void check(int status) {
        if (status != 0) throw std::runtime_error("libmcrypt failed to process the data");
    }
    MCRYPT td_;
};

inline std::vector<uint8_t> random_bytes(std::mt19937& rng, std::size_t count) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(rng));
    return bytes;
}

// PKCS#7 to whole 32-byte blocks, written out here so the reference does not share our code.
inline std::vector<uint8_t> pkcs7_pad(std::span<const uint8_t> plain) {
    const std::size_t pad = 32 - plain.size() % 32;
    std::vector<uint8_t> padded(plain.begin(), plain.end());
    padded.insert(padded.end(), pad, static_cast<uint8_t>(pad));
    return padded;
}

}  // namespace cipher_test
