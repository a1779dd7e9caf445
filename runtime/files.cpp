/*
 * Keeps the game's persistent files under the run's data folder and reads assets under the content
 * root. Functions that take a name from the game first pass it to refuse. Persistent names then go
 * through stored_name, so that checking, reading and writing agree on one file on disk, while
 * asset names are used as given. Writes end in write_file_atomic, which swaps a whole new file
 * into place.
 */
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "runtime/atomic_file.h"
#include "runtime/content/content.h"
#include "runtime/content/reading.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace fs = std::filesystem;

namespace engine {

// Judges the text alone, without touching the disk. "a/b.txt" passes; "/a", "a//b" and "../a" do
// not.
bool is_safe_relative_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= gives a trailing slash one last, empty part: for "a/" start becomes 2, which equals
    // the size, and the name is refused.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Readers find either the old file or the complete new one, because the bytes go to a temporary
// name beside the target and are then renamed over it. `error` may be null.
bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    const fs::path target(path);
    std::error_code ec;
    // A folder that could not be made is not reported here; the open below fails instead and
    // supplies the reason.
    fs::create_directories(target.parent_path(), ec);
    const std::string tmp = path + std::string(atomic_temp_suffix);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    size_t done = 0;
    // write may take fewer bytes than it was offered, so each turn resumes at `done`; a call
    // interrupted by a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("write");
        }
        done += static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("fsync");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("rename");
    }
    const std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
    // Syncing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here does not change the result.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace files {
namespace {
using reading::text_of;
// True means refused, and the caller must give up.
bool refuse(std::string_view name) {
    if (is_safe_relative_name(name)) return false;
    log::error("refused a file name outside its folder: '" + std::string(name) + "'");
    return true;
}
bool is_file(const fs::path& p) {
    std::error_code ec;  // a name the file system refuses (too long, say) is simply not there
    return fs::is_regular_file(p, ec);
}

// The first 8 bytes of the SHA-256 digest as 16 lowercase hex digits, high half first: byte 0x4f
// becomes "4f".
std::string short_hash(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < 8 && i < length; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

// The name a persistent file is stored under: the name itself when its last part (and the
// temporary name of a write) fits the file system, else a readable prefix and a hash of that part,
// so that downloaded names of any length are cached, each under its own file.
std::string stored_name(std::string_view name) {
    constexpr size_t readable_prefix = 200;
    const size_t slash = name.rfind('/');
    const size_t file_at = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view file = name.substr(file_at);
    if (file.size() <= max_atomic_file_name) return std::string(name);
    // A last part of 300 characters, when over the limit, shrinks to 200 + 1 + 16 = 217. The hash
    // covers the whole part, so names that differ after the prefix still come apart; the folders
    // in front stay unchanged.
    return std::string(name.substr(0, file_at)) + std::string(file.substr(0, readable_prefix)) + "-" + short_hash(file);
}
fs::path persistent_file(std::string_view name) { return fs::path(persistent_path()) / stored_name(name); }
}  // namespace

std::string persistent_path() { return Runtime::current().options().data_dir; }
std::string assets_path() { return Runtime::current().content().root(); }

bool persistent_exists(std::string_view name) {
    if (refuse(name)) return false;
    return is_file(persistent_file(name));
}

// No value stands both for a refused name and for a file that text_of could not read.
std::optional<std::vector<uint8_t>> read_persistent(std::string_view name) {
    if (refuse(name)) return std::nullopt;
    auto text = text_of(persistent_file(name));
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

bool write_persistent(std::string_view name, const std::vector<uint8_t>& bytes) {
    if (refuse(name)) return false;
    std::string error;
    const std::string path = persistent_file(name).string();
    if (!write_file_atomic(path, bytes, &error)) {
        log::error("cannot write " + path + ": " + error);
        return false;
    }
    Runtime& rt = Runtime::current();
    // The trace carries the stored name, which differs from the requested one when that was
    // shortened.
    if (Trace* t = rt.trace("file")) t->emit("file", {{"path", stored_name(name)}});
    return true;
}

bool asset_exists(std::string_view name) {
    if (refuse(name)) return false;
    return is_file(fs::path(assets_path()) / name);
}

std::optional<std::string> read_asset(std::string_view name) {
    if (refuse(name)) return std::nullopt;
    return text_of(fs::path(assets_path()) / name);
}
}  // namespace files

}  // namespace engine
