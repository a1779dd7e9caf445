/*
 * Remembers which exact content has already passed the loader's checks, by hashing it and keeping
 * a small file named after the hash. A snapshot reads the files into memory and digests them with
 * the program's build id; the caller then asks whether a stamp of that name exists, and writes one
 * only after a full check has succeeded. All of this hangs on the folder given at construction:
 * when it is empty, no snapshot is made and nothing is vouched for.
 */
#include "runtime/content/checked.h"

#include <elf.h>
#include <link.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/atomic_file.h"
#include "runtime/content/reading.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Bumped whenever what a stamp covers changes.
constexpr char stamp_kind[] = "brawl content checked, v1";
// Far more than any content file; a larger one is read (and refused or not) by the loader itself.
constexpr std::size_t max_file = 64u << 20;

// The GNU build id of the running program: every link of other code gives another, so a stamp
// made by one build of the checks never vouches for another's. Empty when there is none.
std::string build_id() {
    std::string id;
    // A non-zero return from the callback ends the walk, so no shared library's build id can be
    // picked up.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Segment addresses are relative to where the program was loaded, hence the added
                // base.
                const char* at = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                const char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    const char* name = at + sizeof(ElfW(Nhdr));
                    // Name and descriptor are each padded to a multiple of 4 bytes: a length of 5
                    // takes up 8.
                    const char* desc = name + ((note->n_namesz + 3) & ~3u);
                    // The 4 bytes compared are "GNU" and its terminating zero, which the note's
                    // name length counts.
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                        desc + note->n_descsz <= end) {
                        static_cast<std::string*>(out)->assign(desc, note->n_descsz);
                        return 1;
                    }
                    at = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;  // the first object is the program itself
        },
        &id);
    return id;
}

// A regular file of at most max_file bytes, whole; none for anything else.
std::optional<std::string> whole_file(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const auto size = fs::file_size(p, ec);
    if (ec || size > max_file) return std::nullopt;
    return reading::text_of(p);
}

std::string hex(const unsigned char* data, unsigned size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // High half of the byte first: 0xA7 becomes "a7".
    for (unsigned i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

}  // namespace

std::optional<ContentSnapshot> CheckStamps::snapshot(const fs::path& root) const {
    if (folder_.empty()) return std::nullopt;
    static const std::string program = build_id();
    if (program.empty()) return std::nullopt;
    // The order of this list is part of the digest, because the message is built by walking it.
    std::vector<fs::path> files;
    for (const char* single : {"settings.json", "build.json"})
        if (fs::exists(root / single)) files.push_back(root / single);
    for (const char* folder : {"assets", "animators", "templates", "scenes"})
        for (auto& p : reading::json_files_in(root / folder)) files.push_back(p);
    ContentSnapshot s;
    std::string message = std::string(stamp_kind) + '\0' + program;
    for (const fs::path& p : files) {
        // One unreadable or oversized file gives up the whole snapshot, as a digest without it
        // would vouch for too much.
        std::optional<std::string> bytes = whole_file(p);
        if (!bytes) return std::nullopt;
        // The name is relative to the root, so moving the content folder keeps its stamps valid.
        const std::string name = p.lexically_relative(root).generic_string();
        // The size written before the bytes fixes where each file ends, so content shifted from
        // one file to the next changes the message.
        message += '\0' + name + '\0' + std::to_string(bytes->size()) + '\0' + *bytes;
        // Content::file_text looks files up by this same normalised path; the two must stay alike.
        s.bytes[p.lexically_normal().string()] = *std::move(bytes);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!EVP_Digest(message.data(), message.size(), digest, &size, EVP_sha256(), nullptr)) return std::nullopt;
    s.digest = hex(digest, size);
    return s;
}

bool CheckStamps::vouches_for(const ContentSnapshot& s) const {
    // With an error code the test does not throw, and a failed lookup counts as no stamp.
    std::error_code ec;
    return !folder_.empty() && fs::is_regular_file(fs::path(folder_) / s.digest, ec);
}

void CheckStamps::stamp(const ContentSnapshot& s) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string text = std::string(stamp_kind) + "\n";
    write_file_atomic((fs::path(folder_) / s.digest).string(), std::vector<uint8_t>(text.begin(), text.end()));
}

std::string CheckStamps::default_folder() {
    // A variable that is set but empty counts as unset. "off" gives the empty folder, which turns
    // stamps off.
    if (const char* set = std::getenv("BRAWL_CONTENT_CHECKS"); set && *set) return std::string(set) == "off" ? "" : set;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return (fs::path(xdg) / "brawl" / "checked").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".cache" / "brawl" / "checked").string();
    return "";
}

}  // namespace engine
