#pragma once
// The persistent-data folder (read-write, atomic writes) and the read-only assets folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

std::string persistent_path();
std::string assets_path();

// Names are relative to their folder; a name that would leave it ("..", absolute) is refused.
// A file name too long to store beside its temporary twin is stored under its first 200
// characters and a hash of the whole; every call below finds it under the name it was given.
bool persistent_exists(std::string_view name);
std::optional<std::vector<uint8_t>> read_persistent(std::string_view name);
// Temporary file, fsync, rename, fsync of the folder: a crash leaves the old or the new file.
bool write_persistent(std::string_view name, const std::vector<uint8_t>& bytes);
bool asset_exists(std::string_view name);
std::optional<std::string> read_asset(std::string_view name);

}  // namespace engine::files
