#pragma once
// The page's files: which file of the web folder a request path names, and its content type.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brawl {

// The regular file inside `root` that the request path (no query) names, "/" being index.html.
// Percent-escapes are decoded first; a path that leaves the folder (`..`, encoded or not, an
// absolute part, a link out of it) or names no regular file gives nothing.
std::optional<std::filesystem::path> resolve_static(const std::filesystem::path& root, std::string_view path);

// The Content-Type for a file's extension; application/octet-stream for the others.
const char* content_type(const std::filesystem::path& file);

// A query parameter's value from a request target ("/ws?t=abc" -> "abc"), empty when missing.
std::string query_value(std::string_view target, std::string_view name);

// A cookie's value from a Cookie header, empty when missing.
std::string cookie_value(std::string_view header, std::string_view name);

}  // namespace brawl
