// Any bytes may stand in a content folder's scene or template file: loading the folder must never
// crash, leak or hang, and what it refuses it refuses with a ContentError naming that file.
// The first byte picks the file; the rest is its text.
//   even: scenes/Fuzzed.json, the one scene of the build list
//   odd:  templates/fuzzed.json, which that scene places
// The folder around it holds the game's own settings and assets, and a few of its small animator
// controllers and templates, so that names the fuzzed file gives can resolve (the rest would only
// slow every run down: the folder is read whole each time).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "runtime/content/content.h"

namespace fs = std::filesystem;

namespace {

const char* const borrowed_templates[] = {"city_building", "mission_objective", "jail_hint", "promo_loader", "ui_button"};
const char* const borrowed_animators[] = {"city_wreck_fire", "training_partner"};

fs::path folder;

void write(const fs::path& p, const char* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

void write(const fs::path& p, const std::string& text) { write(p, text.data(), text.size()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/brawl-content-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    const fs::path game(BRAWL_CONTENT_DIR);
    fs::copy_file(game / "settings.json", folder / "settings.json");
    fs::copy(game / "assets", folder / "assets");
    using Names = std::span<const char* const>;
    for (const auto& [kind, names] : {std::pair{"animators", Names(borrowed_animators)}, std::pair{"templates", Names(borrowed_templates)}}) {
        fs::create_directory(folder / kind);
        for (const char* name : names)
            fs::copy_file(game / kind / (std::string(name) + ".json"), folder / kind / (std::string(name) + ".json"));
    }
    fs::create_directory(folder / "scenes");
    write(folder / "build.json", R"({"scenes": ["Fuzzed"]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool is_template = data[0] % 2 == 1;
    const fs::path fuzzed = is_template ? folder / "templates" / "fuzzed.json" : folder / "scenes" / "Fuzzed.json";
    if (is_template) write(folder / "scenes" / "Fuzzed.json", R"({"objects": [{"name": "Placed", "template": "fuzzed"}]})");
    else fs::remove(folder / "templates" / "fuzzed.json");
    write(fuzzed, reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        engine::Content::load(folder.string());
    } catch (const engine::ContentError& e) {
        // Only the fuzzed file can be at fault, and the message says so first.
        if (std::string(e.what()).rfind(fuzzed.string() + ": ", 0) != 0) __builtin_trap();
    }
    return 0;
}
