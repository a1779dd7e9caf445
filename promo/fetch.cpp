#include "promo/fetch.h"

#include "engine/app.h"

namespace promo {

namespace {
std::shared_ptr<engine::HttpRequest> fetch(std::string_view url, size_t max_body_bytes) {
    engine::HttpLimits limits;
    limits.max_body_bytes = max_body_bytes;
    return engine::http::get(request_url(url), limits);
}
}  // namespace

std::string request_url(std::string_view url) {
    std::string base = engine::app::setting("PromoBaseUrl");
    const size_t scheme = url.find("://");
    if (base.empty() || scheme == std::string_view::npos) return std::string(url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const size_t path = url.find('/', scheme + 3);
    return base + (path == std::string_view::npos ? std::string("/") : std::string(url.substr(path)));
}

std::shared_ptr<engine::HttpRequest> fetch_document(std::string_view url) { return fetch(url, max_document_bytes); }

std::shared_ptr<engine::HttpRequest> fetch_icon(std::string_view url) { return fetch(url, max_icon_bytes); }

}  // namespace promo
