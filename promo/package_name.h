#pragma once
// Store package names as the promotion documents give them: the file name of an icon URL without
// its extension ("https://host/icons/com.maker.game.png" names "com.maker.game").
#include <optional>
#include <string>
#include <string_view>

namespace promo {

enum class NoExtension { Throw, Keep };

// nullopt when the value has no "/" or no "."; otherwise the text after the last "/", cut before
// the last "." of that text. When that text has no "." (the value's "." is elsewhere, in the host
// for instance) it throws std::invalid_argument, or with Keep it is the name as it stands.
std::optional<std::string> package_name_in(std::string_view url, NoExtension no_extension);

// Letters, digits, '_' and '.', not empty and not starting with '.': safe as a file name.
bool is_well_formed_package(std::string_view name);

// The store page of a game: "market://details?id=" + package name.
std::string store_link(std::string_view package);

}  // namespace promo
