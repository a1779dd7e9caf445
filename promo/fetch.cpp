#include "promo/fetch.h"

#include "engine/app.h"

namespace promo {

std::string request_url(std::string_view url) {
    std::string base = engine::app::setting("PromoBaseUrl");
    const size_t scheme = url.find("://");
    if (base.empty() || scheme == std::string_view::npos) return std::string(url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const size_t path = url.find('/', scheme + 3);
    return base + (path == std::string_view::npos ? std::string("/") : std::string(url.substr(path)));
}

std::shared_ptr<engine::HttpRequest> fetch(std::string_view url) { return engine::http::get(request_url(url)); }

}  // namespace promo
