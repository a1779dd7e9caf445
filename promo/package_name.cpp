/*
 * Extracts a package name from an icon URL, checks its characters and builds its store link.
 * Extraction does not validate, so the name needs is_well_formed_package before it serves as a
 * file name.
 */
#include "promo/package_name.h"

#include <algorithm>
#include <stdexcept>

namespace promo {

std::optional<std::string> package_name_in(std::string_view url, NoExtension no_extension) {
    const size_t slash = url.rfind('/');
    if (slash == std::string_view::npos || url.find('.') == std::string_view::npos) return std::nullopt;
    const std::string_view file = url.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // Cuts at the last dot only: "a.b.png" gives "a.b", while ".png" gives an empty name.
    if (dot != std::string_view::npos) return std::string(file.substr(0, dot));
    if (no_extension == NoExtension::Keep) return std::string(file);
    throw std::invalid_argument("icon URL without a file extension: \"" + std::string(url) + "\"");
}

bool is_well_formed_package(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    };
    // Without slashes or a leading dot, a name cannot be "..", nor lead to another folder.
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), allowed);
}

std::string store_link(std::string_view package) { return "market://details?id=" + std::string(package); }

}  // namespace promo
