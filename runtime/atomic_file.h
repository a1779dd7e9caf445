#pragma once
// Crash-safe file writes: temporary file, fsync, rename, fsync of the folder.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The temporary file sits next to the target under the target's name plus this suffix.
inline constexpr std::string_view atomic_temp_suffix = ".tmp";
// The longest file name (last part of a path) whose temporary name the file system still takes.
inline constexpr size_t max_atomic_file_name = NAME_MAX - atomic_temp_suffix.size();

// False with the reason in `error` when any step fails (a name too long included); never throws.
bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// A name relative to a folder that stays inside it: no "..", no absolute path, no empty part.
bool is_safe_relative_name(std::string_view name);

}  // namespace engine
