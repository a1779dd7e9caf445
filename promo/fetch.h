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

// Documents are a few kilobytes and icons a few hundred bytes (content/promo/): a body far above
// these limits comes from a broken or hostile server and fails the request.
inline constexpr size_t max_document_bytes = size_t{1} << 20;
inline constexpr size_t max_icon_bytes = size_t{2} << 20;

// Starts the GET of a promotion document.
std::shared_ptr<engine::HttpRequest> fetch_document(std::string_view url);
// Starts the GET of an icon; null when this URL was given up in this run, or failed a moment ago
// (icon_failed), so that an icon that never decodes is requested once and one whose server fails
// is not requested every frame.
std::shared_ptr<engine::HttpRequest> fetch_icon(std::string_view url);
// Called when an icon request failed or its body is no image. A body that arrived and is no
// image, or that was too large, gives the URL up for the rest of the run. After a transport error
// or an error status (the network may come back, the icon be published later) it is asked for
// again after 1 s, then 2 s of the run's real time, and given up at the third failure.
void icon_failed(std::string_view url, const engine::HttpRequest& request);

}  // namespace promo
