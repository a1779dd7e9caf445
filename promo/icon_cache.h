#pragma once
// The icon cache: one file per promoted game, persistent-data folder + "/" + package + ".png",
// holding the downloaded bytes unchanged. Package names come from downloaded documents, so a name
// that is not well formed (promo/package_name.h) is refused, logged once: it is never looked up,
// read or written. A name too long for the file system is stored by the engine under a shortened
// form (a readable prefix and a hash of the whole name), so every name is cached, none aborts.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace promo::icon_cache {

bool exists(std::string_view package);
std::optional<std::vector<uint8_t>> read(std::string_view package);
// Atomic; false when the name is refused or the write failed (both logged).
bool write(std::string_view package, const std::vector<uint8_t>& bytes);

}  // namespace promo::icon_cache
