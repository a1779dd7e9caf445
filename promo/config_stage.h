#pragma once
// How far the promotion configuration has got. The loader (Korvanelocal) starts it over, the
// store (KorvaneAds) advances it as documents arrive and the request handler picks its address
// by it; it lives on its own so that none of them includes another for it.
enum class XML { Local = 0, Global = 1, AGlobal = 2 };

namespace promo {
inline XML config_stage = XML::Local;
}  // namespace promo
