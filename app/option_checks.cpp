/*
 * Builds the validators that CLI11 runs on option values while it parses. Each wraps a function
 * that returns an empty string for a good value and the message to show for a bad one. The folder
 * and file checks try the real thing on the file system: they find the folder that exists, compare
 * the names with its limit, and create and remove a probe file there. The others test the text
 * alone, apart from the mission check, which takes its upper bound from the game's registry.
 */
#include "app/option_checks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/registry.h"

namespace fs = std::filesystem;

namespace brawl {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Makes and removes a file of a fresh name in `folder`; empty when that worked, else why not.
std::string probe_folder(const fs::path& folder) {
    // The random name together with O_EXCL means that an existing file is never opened, let alone
    // removed: a clash would fail with an error instead.
    std::random_device rd;
    const fs::path probe = folder / (".brawl-probe-" + std::to_string(rd()) + std::to_string(rd()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return "cannot create a file in folder " + folder.string() + ": " + reason(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// The folder itself when it exists, else the nearest existing folder above it.
fs::path nearest_existing(fs::path p) {
    // The error code overload keeps a folder that cannot be looked into from throwing; it counts
    // as missing and the walk goes up. The walk ends at the root at the latest, as "/" has no
    // relative part.
    std::error_code ec;
    while (!fs::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
    return p;
}

// A name that the file system of `existing` cannot make below it: the probe's short name would
// pass where the run's own file or folder later fails.
std::string too_long(const fs::path& existing, const fs::path& target) {
    // pathconf gives -1 when there is no limit or it cannot be told, and the test for a value
    // above 0 below then lets the name through.
    const long name_max = ::pathconf(existing.c_str(), _PC_NAME_MAX);
    // Only the part below the existing folder is measured, name by name, since the limit holds for
    // one name and not for the path. When both paths are equal the relative path is ".", which
    // passes.
    for (const fs::path& part : target.lexically_relative(existing)) {
        const size_t length = part.string().size();
        if (name_max > 0 && length > static_cast<size_t>(name_max))
            return "a name of " + std::to_string(length) + " characters is longer than the " + std::to_string(name_max) +
                   " the file system takes";
    }
    return {};
}

std::string folder_problem(const std::string& value) {
    if (value.empty()) return "a folder is required";
    // Made absolute and free of ".." first, so that the walk upwards meets plain names:
    // "out/../runs" is checked as "runs" in the current folder.
    const fs::path target = fs::absolute(value).lexically_normal();
    const fs::path existing = nearest_existing(target);
    std::error_code ec;
    // Catches a file in the way: for "/tmp/a/b" where "/tmp/a" is a file, the message names
    // "/tmp/a" and says what it was needed for.
    if (!fs::is_directory(existing, ec))
        return existing.string() + " is not a folder" + (existing == target ? "" : " (needed to make " + value + ")");
    if (std::string problem = too_long(existing, target); !problem.empty()) return problem;
    return probe_folder(existing);
}

std::string file_problem(const std::string& value) {
    if (value.empty()) return "a file name is required";
    std::error_code ec;
    // status follows symbolic links, so a link to a regular file is judged by its target.
    const auto status = fs::status(value, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return value + " is not a regular file";
        const int fd = ::open(value.c_str(), O_WRONLY);  // no O_TRUNC: the file is kept until the run ends
        if (fd < 0) return "cannot write " + value + ": " + reason(errno);
        ::close(fd);
        return {};
    }
    // Unlike a folder option, a new file needs its parent to exist already; no missing folders are
    // allowed for.
    const fs::path folder = fs::absolute(value).parent_path();
    if (!fs::is_directory(folder, ec)) return "cannot write " + value + ": no folder " + folder.string();
    if (std::string problem = too_long(folder, fs::absolute(value)); !problem.empty()) return "cannot write " + value + ": " + problem;
    return probe_folder(folder);
}

}  // namespace

CLI::Validator writable_folder() { return CLI::Validator(folder_problem, "DIR"); }

CLI::Validator writable_file() { return CLI::Validator(file_problem, "FILE"); }

CLI::Validator mission_index() {
    return CLI::Validator(
        [](const std::string& value) {
            // Read when a value is checked, not when the validator is built. With a count of 7 the
            // indices 0 to 6 pass.
            const int count = engine::Registry::get().mission_count;
            int index = 0;
            const bool whole = CLI::detail::lexical_cast(value, index);
            return whole && index >= 0 && index < count ? std::string()
                                                        : "the game's missions are 0-" + std::to_string(count - 1) + ", not " + value;
        },
        "INDEX");
}

CLI::Validator seed_value() {
    return CLI::Validator(
        [](const std::string& value) {
            uint64_t seed = 0;
            // from_chars takes no leading blank, "+" or, for an unsigned type, "-", and reports an
            // overflow instead of wrapping. The comparison of `end` refuses trailing text, so
            // "12x" fails although 12 was read.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            return !value.empty() && ec == std::errc() && end == value.data() + value.size()
                       ? std::string()
                       : "a seed is a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not " + value;
        },
        "SEED");
}

CLI::Validator positive(const std::string& what) {
    // `what` is captured by value because the validator is used after this call has returned.
    return CLI::Validator(
        [what](const std::string& value) {
            double v = 0;
            const bool number = CLI::detail::lexical_cast(value, v);
            // isfinite is needed besides the comparison, since infinity is above 0.
            return number && std::isfinite(v) && v > 0 ? std::string() : "expected " + what + " above 0, not " + value;
        },
        "NUMBER");
}

CLI::Validator ip_address() {
    return CLI::Validator(
        [](const std::string& value) {
            // Sixteen bytes hold the larger of the two address kinds. The parsed bytes are
            // dropped; the return value is what counts, and a name such as "localhost" fails both
            // attempts.
            unsigned char address[16];
            const bool ok = inet_pton(AF_INET, value.c_str(), address) == 1 || inet_pton(AF_INET6, value.c_str(), address) == 1;
            return ok ? std::string() : "expected an IP address such as 127.0.0.1, not '" + value + "'";
        },
        "ADDR");
}

CLI::Validator not_empty() {
    return CLI::Validator([](const std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); },
                          "TEXT");
}

}  // namespace brawl
