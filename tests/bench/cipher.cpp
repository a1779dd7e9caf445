// Rijndael-256-CBC deciphering, ours against libmcrypt's on the same data, and what one whole
// promotion document costs next to its key derivation alone.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "promo/cipher/rijndael256.h"
#include "promo/cipher/string_cipher.h"
#include "promo/cipher/text_cipher.h"
#include "tests/cipher/cipher_test_support.h"

namespace {

using namespace promo::cipher;

// Two pairs of benchmarks: bulk deciphering by two implementations over equal buffers, and
// decrypting a document against deriving a key. Inputs are built before the timed loops, from a
// fixed seed or a text generator, so the loops hold just the work being compared. Both documents
// and keys use this pass phrase, which keeps the second pair comparable.
constexpr const char* pass_phrase = "Xb7Qm2Lp9Rt4Vw1Z";

struct Data {
    Key key;
    Block iv;
    std::vector<uint8_t> bytes;
};

Data random_data(std::size_t size) {
    // The fixed seed gives the same data on each run. Key, IV and bytes are drawn from one
    // generator in turn, so changing the order changes them all.
    std::mt19937 rng(1);
    Data d;
    const auto key = cipher_test::random_bytes(rng, d.key.size());
    const auto iv = cipher_test::random_bytes(rng, d.iv.size());
    std::copy(key.begin(), key.end(), d.key.begin());
    std::copy(iv.begin(), iv.end(), d.iv.begin());
    d.bytes = cipher_test::random_bytes(rng, size);
    return d;
}

// Both decipher the same buffer in place again and again; the data's value does not change the cost.
void BM_DecipherOurs(benchmark::State& state) {
    Data d = random_data(static_cast<std::size_t>(state.range(0)));
    // Built outside the loop, so preparing the key is not part of the measured time.
    const Rijndael256 cipher(d.key);
    for (auto _ : state) {
        cbc_decrypt_blocks(cipher, d.iv, d.bytes);
        benchmark::DoNotOptimize(d.bytes.data());
        // Makes the compiler treat the buffer as observed, so it cannot drop the writes of a pass
        // whose result is not read.
        benchmark::ClobberMemory();
    }
    // Passes times buffer size, from which the library reports bytes per second, so the three
    // sizes can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_DecipherLibmcrypt(benchmark::State& state) {
    Data d = random_data(static_cast<std::size_t>(state.range(0)));
    // Set up before the loop like the other cipher, to keep the comparison even.
    cipher_test::McryptCbc cipher(d.key, d.iv);
    for (auto _ : state) {
        cipher.decrypt(d.bytes);
        benchmark::DoNotOptimize(d.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// CBC works on whole blocks of 32 bytes, and all three sizes are multiples: 5 * 1024 + 32 is 5152,
// or 161 blocks.
BENCHMARK(BM_DecipherOurs)->Arg(5 * 1024 + 32)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_DecipherLibmcrypt)->Arg(5 * 1024 + 32)->Arg(64 * 1024)->Arg(1024 * 1024);

std::string promotion_text(std::size_t size) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
    while (text.size() + 8 < size) text += "  <IDs NativePopupCount=\"1\" Package1=\"https://games.example/icons/com.maker.game.png\"/>\n";
    // Cuts the last line so that the 8 characters of the closing tag and newline bring the text to
    // exactly the requested size: 5112 + 8 for 5120. The size must be at least 8, or the unsigned
    // subtraction wraps.
    text.resize(size - 8);
    return text + "</Root>\n";
}

void BM_DecryptWholeDocument5KB(benchmark::State& state) {
    // Encrypted once, outside the loop, so just the decryption is timed.
    const std::string document = EncryptStringSample::StringCipher::Encrypt(promotion_text(5 * 1024), pass_phrase);
    for (auto _ : state) benchmark::DoNotOptimize(EncryptStringSample::StringCipher::Decrypt(document, pass_phrase));
}

void BM_DeriveKeyAlone(benchmark::State& state) {
    // Just the random bytes are used here, as the salt; the key and IV that come with them are
    // ignored.
    Data d = random_data(salt_bytes);
    const std::span<const uint8_t, salt_bytes> salt(d.bytes.data(), salt_bytes);
    for (auto _ : state) benchmark::DoNotOptimize(derive_key(pass_phrase, salt));
}

// Both report in microseconds, so the two times can be subtracted by eye.
BENCHMARK(BM_DecryptWholeDocument5KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeriveKeyAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
