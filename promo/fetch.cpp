/*
 * Starts the HTTP requests and remembers, per icon URL, whether another one may start. fetch_icon
 * consults two tables and icon_failed fills them; nothing here watches a request, so a pause
 * begins only once the caller reports the failure. Both tables are keyed by the URL as the caller
 * passed it, before request_url maps it to another server, and last until the registered static
 * reset clears them.
 */
#include "promo/fetch.h"

#include <map>
#include <set>

#include "engine/app.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace promo {

namespace {

// An icon whose request failed is asked for again only after a pause that doubles with each
// failure, and not after the third: a server that accepts and never answers would otherwise be
// asked every frame.
constexpr int icon_tries = 3;
constexpr double first_pause_seconds = 1.0;

struct IconFailures {
    int count = 0;
    double retry_at = 0;  // real time of the run
};
std::map<std::string, IconFailures, std::less<>> failed_icons;
std::set<std::string, std::less<>> given_up_icons;
[[maybe_unused]] const bool reset_given_up_icons = (engine::Registry::get().add_static_reset([] {
                                                        given_up_icons.clear();
                                                        failed_icons.clear();
                                                    }),
                                                    true);

std::shared_ptr<engine::HttpRequest> fetch(std::string_view url, size_t max_body_bytes) {
    engine::HttpLimits limits;
    limits.max_body_bytes = max_body_bytes;
    return engine::http::get(request_url(url), limits);
}
}  // namespace

std::string request_url(std::string_view url) {
    std::string base = engine::app::setting("PromoBaseUrl");
    const size_t scheme = url.find("://");
    // A URL without a scheme comes back unchanged even when the base is set.
    if (base.empty() || scheme == std::string_view::npos) return std::string(url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const size_t path = url.find('/', scheme + 3);
    return base + (path == std::string_view::npos ? std::string("/") : std::string(url.substr(path)));
}

std::shared_ptr<engine::HttpRequest> fetch_document(std::string_view url) { return fetch(url, max_document_bytes); }

std::shared_ptr<engine::HttpRequest> fetch_icon(std::string_view url) {
    if (given_up_icons.contains(url)) return nullptr;
    if (const auto failed = failed_icons.find(url); failed != failed_icons.end() && engine::time::real_time() < failed->second.retry_at)
        return nullptr;
    return fetch(url, max_icon_bytes);
}

void icon_failed(std::string_view url, const engine::HttpRequest& request) {
    // A request that did not fail delivered its body, so the report is about the content.
    if (request.body_too_large() || !request.failed()) {
        given_up_icons.emplace(url);
        return;
    }
    auto it = failed_icons.find(url);
    if (it == failed_icons.end()) it = failed_icons.emplace(std::string(url), IconFailures{}).first;
    IconFailures& f = it->second;
    if (++f.count >= icon_tries) {
        given_up_icons.emplace(url);
        return;
    }
    // The count is already raised here: 1 << 0 gives 1 s, 1 << 1 gives 2 s.
    f.retry_at = engine::time::real_time() + first_pause_seconds * static_cast<double>(1 << (f.count - 1));
}

}  // namespace promo
