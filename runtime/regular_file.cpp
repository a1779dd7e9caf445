/*
 * Reads a whole file into a string, or explains in words why it was refused. The descriptor is
 * opened first and the checks are made on it, so what is checked is what is read; the loop then
 * enforces the limit by the bytes that really arrive.
 */
#include "runtime/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// "64 MB", "512 KB", "300 bytes": a limit in words for messages.
std::string size_in_words(std::size_t bytes) {
    // Only exact multiples are shortened: 65536 gives "64 KB", while 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileBytes read_regular_file(const std::string& path, std::size_t limit, bool follow_links) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
    // With O_NOFOLLOW, a link as the last part of the path fails with ELOOP.
    if (fd < 0) return {std::nullopt, errno == ELOOP ? "a symbolic link" : std::strerror(errno)};
    FileBytes out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > limit) {
        out.error = "larger than " + size_in_words(limit);
    } else {
        // The size can grow while we read (or be unknown, as for files of /proc): never past the limit.
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (bytes.size() > limit) break;
                // The buffer may reach one byte past the limit, which is how excess is noticed.
                // With a limit of 10 and a 10-byte file it grows to 11: end of file leaves `have`
                // at 10, accepted, while an eleventh byte is refused.
                bytes.resize(std::min(limit + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        if (out.error.empty()) {
            if (have > limit) {
                out.error = "larger than " + size_in_words(limit);
            } else {
                bytes.resize(have);
                out.bytes = std::move(bytes);
            }
        }
    }
    ::close(fd);
    return out;
}

}  // namespace engine
