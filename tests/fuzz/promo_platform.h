#pragma once
// What the stand-in platform of the promotion fuzz target answers.
#include <string_view>

namespace promo_fuzz {
// The same pass phrase as the cipher target, so both share sealed seeds.
inline constexpr std::string_view pass_phrase = "Xb7Qm2Lp9Rt4Vw1Z";
inline constexpr std::string_view installed_package = "com.maker.installed";
}  // namespace promo_fuzz
