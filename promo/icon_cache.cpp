/*
 * Maps package names to PNG files in persistent storage. Each operation goes through file_name
 * first, so a malformed name never reaches the file system and comes back as false or nullopt.
 */
#include "promo/icon_cache.h"

#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "promo/package_name.h"

namespace promo::icon_cache {

namespace {
std::optional<std::string> file_name(std::string_view package) {
    if (is_well_formed_package(package)) return std::string(package) + ".png";
    engine::log::warn_once("Icon not cached: \"" + std::string(package) + "\" is not a package name");
    return std::nullopt;
}
}  // namespace

bool exists(std::string_view package) {
    const auto name = file_name(package);
    // The && tests the optional before it is dereferenced; a refused name gives false.
    return name && engine::files::persistent_exists(*name);
}

std::optional<std::vector<uint8_t>> read(std::string_view package) {
    const auto name = file_name(package);
    if (!name) return std::nullopt;
    return engine::files::read_persistent(*name);
}

bool write(std::string_view package, const std::vector<uint8_t>& bytes) {
    const auto name = file_name(package);
    return name && engine::files::write_persistent(*name, bytes);
}

}  // namespace promo::icon_cache
