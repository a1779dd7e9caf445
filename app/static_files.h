#pragma once
// The page's files: which file of the web folder a request path names, and its content type.
#include <filesystem>
#include <map>
#include <memory>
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

// A file of the page as it is served: its bytes and tag, and for text the gzip form and its tag.
struct ServedFile {
    const char* type = "";
    std::string bytes, etag;
    std::string gzipped, gzip_etag;  // empty unless text
};

// The page's files as served, each read, tagged and compressed once, and again when it changes
// on disk (a page edited while the game runs is served anew).
class StaticFiles {
public:
    static constexpr uintmax_t max_file_bytes = 64u << 20;
    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}
    // The file a request path names, as resolve_static finds it; null when none (or too big).
    std::shared_ptr<const ServedFile> get(std::string_view request_path);

private:
    struct Entry {
        std::filesystem::file_time_type mtime;
        uintmax_t size = 0;
        std::shared_ptr<const ServedFile> file;
    };
    std::filesystem::path root_;
    std::map<std::filesystem::path, Entry> entries_;
};

// How long a client may keep a file: the packages under /vendor/NAME@VERSION/ never change at
// their path, so for a year without asking; everything else is asked again (its ETag answers).
const char* cache_control(std::string_view request_path);

// A query parameter's value from a request target ("/ws?t=abc" -> "abc"), empty when missing.
std::string query_value(std::string_view target, std::string_view name);

// A cookie's value from a Cookie header, empty when missing.
std::string cookie_value(std::string_view header, std::string_view name);

}  // namespace brawl
