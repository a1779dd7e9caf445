/*
 * Starts the GET requests for documents and icons with a size limit for each, after request_url
 * has chosen the server. Icon URLs reported through icon_failed as hopeless are remembered, and
 * fetch_icon refuses them until the static reset.
 */
#include "promo/fetch.h"

#include <set>

#include "engine/app.h"
#include "engine/registry.h"

namespace promo {

namespace {
std::set<std::string, std::less<>> given_up_icons;
// Initialising this constant registers the reset, so that the set does not outlive a run.
[[maybe_unused]] const bool reset_given_up_icons = (engine::Registry::get().add_static_reset([] { given_up_icons.clear(); }), true);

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
    // The search starts behind "://", so it finds the slash that ends the host. A URL with a host
    // alone becomes the base plus "/".
    const size_t path = url.find('/', scheme + 3);
    return base + (path == std::string_view::npos ? std::string("/") : std::string(url.substr(path)));
}

std::shared_ptr<engine::HttpRequest> fetch_document(std::string_view url) { return fetch(url, max_document_bytes); }

std::shared_ptr<engine::HttpRequest> fetch_icon(std::string_view url) {
    if (given_up_icons.contains(url)) return nullptr;
    return fetch(url, max_icon_bytes);
}

void icon_failed(std::string_view url, const engine::HttpRequest& request) {
    // A request that did not fail is reported here because its body was no image, so asking again
    // would not help.
    if (request.body_too_large() || !request.failed()) given_up_icons.emplace(url);
}

}  // namespace promo
