#pragma once
// Crash-safe file writes: temporary file, fsync, rename, fsync of the folder.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// A name relative to a folder that stays inside it: no "..", no absolute path, no empty part.
bool is_safe_relative_name(std::string_view name);

}  // namespace engine
