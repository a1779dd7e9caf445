/*
 * Turns the parts of an HTTP request into what a web server needs: a path becomes a file under the
 * web folder, a file its content type, a query string or Cookie header the value of one name. A
 * path is percent-decoded, checked as text, then resolved on disk and compared with the resolved
 * folder; the first step that fails gives nothing. No state is kept between calls.
 */
#include "app/static_files.h"

#include <algorithm>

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
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Both digits must be there: "%41" has size 3 and passes at i = 0, while "%4" has size
            // 2 and is refused.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so "%00" is caught like a raw NUL; the system's file calls would
        // end the name there.
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Compares whole path components, not characters, so /srv/webby is not inside /srv/web although
// the text begins alike. Both paths must already be canonical.
bool inside(const fs::path& folder, const fs::path& p) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *f != *q) return false;
    return true;
}

}  // namespace

std::optional<fs::path> resolve_static(const fs::path& root, std::string_view path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    const auto decoded = percent_decode(path);
    if (!decoded) return std::nullopt;
    // Dropping one slash leaves "//etc" or "/%2Fetc" as "/etc", which the absolute-path test below
    // refuses; joined to the folder, an absolute path would replace it.
    std::string rel = decoded->substr(1);
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    const fs::path relative(rel);
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const fs::path& part : relative)
        if (part == ".." || part == "." || part.empty() || part.string().find('\\') != std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path folder = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Resolved with its links: a link that points out of the folder is out.
    const fs::path file = fs::canonical(folder / relative, ec);
    if (ec || !inside(folder, file) || !fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

const char* content_type(const fs::path& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},         {".png", "image/png"},
        {".svg", "image/svg+xml"},             {".wasm", "application/wasm"}};
    const std::string ext = file.extension().string();
    // The comparison is case-sensitive: ".PNG" falls through to the default.
    for (auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

std::string query_value(std::string_view target, std::string_view name) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        // A name without "=" is passed over, so "?t&t=abc" gives "abc". The first match wins, and
        // its value is returned as sent, without percent decoding.
        if (pair.substr(0, eq) == name && eq != std::string_view::npos) return std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return {};
}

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
