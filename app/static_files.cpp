/*
 * Turns request paths into files below a root folder and keeps their contents in memory, ready to
 * send. StaticFiles::get resolves the path, compares the file's time and size with its entry, and
 * reads the file again when they differ. Separate helpers choose the caching header and pull
 * single values out of a query string or a cookie header.
 */
#include "app/static_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/http_headers.h"

namespace fs = std::filesystem;

namespace brawl {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decoded, or nothing for a malformed escape or a NUL.
std::optional<std::string> percent_decode(std::string_view s) {
    // Decodes in one pass, so "%252e" becomes "%2e" and is not decoded further.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For "%2F" this is 2 * 16 + 15 = 47, a slash, which then separates path parts like a
            // literal one.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Compares whole path parts, so /srv/website is not inside /srv/web, as a plain prefix test would
// claim. Both paths must already be canonical.
bool inside(const fs::path& folder, const fs::path& p) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *f != *q) return false;
    return true;
}

}  // namespace

// Expects a path without its query, since a "?" would be taken as part of the file name. Decoding
// comes before the checks so that they see escaped dots and slashes too.
std::optional<fs::path> resolve_static(const fs::path& root, std::string_view path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    const auto decoded = percent_decode(path);
    if (!decoded) return std::nullopt;
    std::string rel = decoded->substr(1);
    // "/" becomes index.html and "/docs/" becomes docs/index.html; "/docs" naming a folder gets
    // nothing, as it is not a regular file.
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    const fs::path relative(rel);
    // "//etc" still starts with a slash after the first is removed, and joining an absolute path
    // would discard the root.
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == ".." || part == "." || part.empty() || part.string().find('\\') != std::string::npos) return std::nullopt;
    std::error_code ec;
    // The root is resolved as well; otherwise a root that is itself a link would never match the
    // resolved file.
    const fs::path folder = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Resolved with its links: a link that points out of the folder is out.
    const fs::path file = fs::canonical(folder / relative, ec);
    if (ec || !inside(folder, file) || !fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

// The match is case-sensitive, so ".PNG" falls through to the generic type.
const char* content_type(const fs::path& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},         {".png", "image/png"},
        {".svg", "image/svg+xml"},             {".wasm", "application/wasm"}};
    const std::string ext = file.extension().string();
    for (auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

std::shared_ptr<const ServedFile> StaticFiles::get(std::string_view request_path) {
    const auto path = resolve_static(root_, request_path);
    if (!path) return nullptr;
    std::error_code ec;
    const auto mtime = fs::last_write_time(*path, ec);
    const auto size = ec ? 0 : fs::file_size(*path, ec);
    if (ec || size > max_file_bytes) return nullptr;
    // Creates an empty entry for a new path, whose null file forces the read below.
    Entry& entry = entries_[*path];
    if (entry.file && entry.mtime == mtime && entry.size == size) return entry.file;
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The size is tested again because the file may have grown since it was measured. An empty
    // file sets the fail bit on bytes, not on in, so it is still served.
    if (!in || bytes.str().size() > max_file_bytes) {
        entries_.erase(*path);
        return nullptr;
    }
    // A new object for each read: replies still holding the old one keep their bytes unchanged.
    auto file = std::make_shared<ServedFile>();
    file->type = content_type(*path);
    file->bytes = std::move(bytes).str();
    file->etag = strong_etag(file->bytes);
    const std::string_view type = file->type;
    if (type.rfind("text/", 0) == 0 || type == "application/json" || type == "image/svg+xml") {
        file->gzipped = gzip(file->bytes);
        // The compressed form is a different sequence of bytes, so it needs a strong tag of its
        // own.
        file->gzip_etag = strong_etag(file->bytes, ".gz");
    }
    // Stores the time and size taken before the read, so a later change to either makes the next
    // call read again.
    entry = {mtime, size, file};
    return file;
}

const char* cache_control(std::string_view request_path) {
    const std::string_view vendor = "/vendor/";
    if (request_path.rfind(vendor, 0) == 0) {
        // The first folder after the prefix: "/vendor/lib@2/a.js" gives "lib@2", cached for a
        // year. The search for "@" starts at index 1, so the leading one of a scope such as
        // "@scope" does not count as a version mark.
        const std::string_view package = request_path.substr(vendor.size(), request_path.find('/', vendor.size()) - vendor.size());
        if (package.find('@', 1) != std::string_view::npos) return "private, max-age=31536000, immutable";
    }
    return "no-cache";
}

// The first pair with the name and an "=" wins, and its value is returned without decoding. From
// "/x?t=ab&u=1", "t" gives "ab"; an empty value looks the same as a missing one.
std::string query_value(std::string_view target, std::string_view name) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == name && eq != std::string_view::npos) return std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return {};
}

// Works like query_value, but splits at ";" and drops the spaces before each name: "b" in "a=1;
// b=2" gives "2".
std::string cookie_value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto semi = header.find(';');
        std::string_view pair = header.substr(0, semi);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
        if (semi == std::string_view::npos) break;
        header = header.substr(semi + 1);
    }
    return {};
}

}  // namespace brawl
