#pragma once
// Reading a file that comes from outside the game (a scenario, a shard of playtest results, a
// cached mesh): only a regular file is read, opened without blocking so that a FIFO cannot hang
// the run, and never more than a stated number of bytes, so that /dev/zero or a sparse file of
// gigabytes cannot fill the memory.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

struct FileBytes {
    std::optional<std::string> bytes;  // the whole file, or nothing with `error` saying why
    std::string error;                 // "not a regular file", "larger than 64 MB", ...
};

// `follow_links` false: a symbolic link in the file's place is refused too.
FileBytes read_regular_file(const std::string& path, std::size_t limit, bool follow_links = true);

}  // namespace engine
