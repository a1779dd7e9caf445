// One whole promotion document of 5 KB, from the enciphered response body to the icon list
// (decipher, XML load, slots, package names, installed check, logging), against the PBKDF2 key
// derivation alone. The derivation should dominate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "promo/KorvaneAds.h"
#include "promo/Korvanelocal.h"
#include "promo/cipher/string_cipher.h"
#include "promo/cipher/text_cipher.h"
#include "runtime/session.h"

namespace {

namespace fs = std::filesystem;
using BriskoAdSdk::KorvaneAds;

constexpr const char* pass_phrase = "Xb7Qm2Lp9Rt4Vw1Z";

// An AGlobal-stage document with as many package slots as fill 5 KB.
std::string promotion_document() {
    std::string slots;
    int n = 0;
    while (slots.size() < 5 * 1024 - 120) {
        ++n;
        slots += " Package" + std::to_string(n) + "=\"https://games.example/icons/com.maker.game" + std::to_string(n) + ".png\"";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <IDs NativePopupCount=\"" + std::to_string(n) + "\"" +
           slots + "/>\n</Root>\n";
}

// A running game (the store logs and asks the platform), on an empty scene.
struct RunningGame {
    fs::path dir = fs::temp_directory_path() / ("brawl-bench-promo-" + std::to_string(std::random_device{}()));
    std::unique_ptr<engine::Session> session;
    RunningGame() {
        fs::create_directories(dir / "content" / "scenes");
        std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["Main"]})";
        std::ofstream(dir / "content" / "scenes" / "Main.json") << R"({"objects": []})";
        engine::Scenario scenario;
        scenario.settings["Cipher_Passwords"] = pass_phrase;
        session = std::make_unique<engine::Session>(engine::Content::load((dir / "content").string()), scenario,
                                                    (dir / "data").string(), nullptr);
        session->start();
    }
    ~RunningGame() {
        session.reset();
        fs::remove_all(dir);
    }
};

void BM_DecipherAndParseWholeDocument5KB(benchmark::State& state) {
    RunningGame game;
    const std::string plain = promotion_document();
    const std::string body = EncryptStringSample::StringCipher::Encrypt(plain, pass_phrase);
    for (auto _ : state) {
        Korvanelocal::xmltype = XML::AGlobal;
        KorvaneAds::isDataRead = false;
        KorvaneAds::init(body);
        benchmark::DoNotOptimize(KorvaneAds::arlist.data());
    }
    if (KorvaneAds::arlist.empty()) state.SkipWithError("the document did not parse");
    state.counters["document_bytes"] = static_cast<double>(plain.size());
    state.counters["listed_games"] = static_cast<double>(KorvaneAds::arlist.size());
}

void BM_DeriveKeyAlone(benchmark::State& state) {
    std::array<uint8_t, promo::cipher::salt_bytes> salt{};
    std::mt19937 rng(1);
    for (auto& b : salt) b = static_cast<uint8_t>(rng());
    for (auto _ : state) benchmark::DoNotOptimize(promo::cipher::derive_key(pass_phrase, salt));
}

BENCHMARK(BM_DecipherAndParseWholeDocument5KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeriveKeyAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
