#pragma once
// HTTP requests of the promotion code: documents and icons.
#include <memory>
#include <string>
#include <string_view>

#include "engine/http.h"

namespace promo {

// Where a promotion URL is fetched from. With the build setting "PromoBaseUrl" (the loopback
// server of an offline run) every promotion request goes to that server with the URL's own path
// and query; without it, to the URL as the document wrote it.
std::string request_url(std::string_view url);

// Starts the GET of a promotion URL.
std::shared_ptr<engine::HttpRequest> fetch(std::string_view url);

}  // namespace promo
