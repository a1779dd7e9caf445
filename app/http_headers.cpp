/*
 * Reads the request headers that decide how a body is sent, and makes the entity tag and the
 * compressed form of a body. The header readers work on views into the caller's text and keep no
 * state: they trim blanks, split lists at commas, and treat what they cannot parse as not given,
 * so a malformed header leads to the whole body or to no match, not to an error. strong_etag and
 * gzip work on the body itself and throw when OpenSSL or zlib reports a failure.
 */
#include "app/http_headers.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace brawl {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Letter case is ignored. The casts to unsigned char matter because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A qvalue: "0" or "1", or one of them with up to three decimals, at most 1.
std::optional<double> qvalue(std::string_view s) {
    // Five characters are the longest form, as in "0.125"; the next line refuses a bare "0." and
    // anything but a point in second place.
    if (s.empty() || (s[0] != '0' && s[0] != '1') || s.size() > 5) return std::nullopt;
    if (s.size() > 1 && (s[1] != '.' || s.size() == 2)) return std::nullopt;
    double v = s[0] - '0', scale = 0.1;
    for (size_t i = 2; i < s.size(); ++i, scale /= 10) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        // The scale shrinks tenfold per digit, so "0.25" adds 2 * 0.1 and then 5 * 0.01. "1.001"
        // passes the digit test and is refused by the check after the loop.
        v += (s[i] - '0') * scale;
    }
    if (v > 1) return std::nullopt;
    return v;
}

// Splits at commas, each piece trimmed; empty pieces left out.
std::vector<std::string_view> list_items(std::string_view header) {
    std::vector<std::string_view> out;
    while (!header.empty()) {
        const auto comma = header.find(',');
        const std::string_view item = trim(header.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        // Without a comma, substr took the rest of the header as the last item, so there is
        // nothing left to remove.
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    return out;
}

// Digits only, no more than fit: a byte position.
std::optional<uint64_t> position(std::string_view s) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the sum below cannot overflow.
    if (s.empty() || s.size() > 18) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

}  // namespace

bool accepts_gzip(std::string_view accept_encoding) {
    // The two are kept apart because a named gzip outranks "*" wherever it stands: "gzip;q=0,
    // *;q=1" gives false, while "*;q=0.5" alone gives true.
    std::optional<double> named, star;
    for (std::string_view item : list_items(accept_encoding)) {
        const auto semi = item.find(';');
        const std::string_view coding = trim(item.substr(0, semi));
        double q = 1;
        if (semi != std::string_view::npos) {
            const std::string_view param = trim(item.substr(semi + 1));
            if (param.size() < 2 || !same_word(param.substr(0, 2), "q=")) continue;
            const auto v = qvalue(trim(param.substr(2)));
            if (!v) continue;
            q = *v;
        }
        // When gzip and x-gzip are both listed, the higher q-value counts.
        if (same_word(coding, "gzip") || same_word(coding, "x-gzip")) named = std::max(named.value_or(0), q);
        else if (coding == "*") star = q;
    }
    if (named) return *named > 0;
    return star && *star > 0;
}

bool none_match_hits(std::string_view if_none_match, std::string_view etag) {
    const std::string_view header = trim(if_none_match);
    if (header == "*") return true;
    for (std::string_view item : list_items(header)) {
        // The weak mark is taken off the header's items only, so `etag` has to come without one to
        // match.
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == etag) return true;
    }
    return false;
}

RangeAnswer byte_range(std::string_view range, uint64_t size) {
    RangeAnswer whole;
    range = trim(range);
    if (range.size() < 6 || !same_word(range.substr(0, 6), "bytes=")) return whole;
    const std::string_view wanted = trim(range.substr(6));
    if (wanted.find(',') != std::string_view::npos) return whole;
    const auto dash = wanted.find('-');
    if (dash == std::string_view::npos) return whole;
    const std::string_view from = trim(wanted.substr(0, dash)), to = trim(wanted.substr(dash + 1));
    RangeAnswer part{RangeAnswer::Kind::Part, {}};
    // No first position means a suffix, the last N bytes: "bytes=-500" of a 2000-byte body is 1500
    // to 1999, and of a 200-byte body it is 0 to 199, as min caps the length.
    if (from.empty()) {
        const auto suffix = position(to);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return {RangeAnswer::Kind::Unsatisfiable, {}};
        part.range = {size - std::min(*suffix, size), size - 1};
        return part;
    }
    const auto first = position(from);
    // An open end becomes the largest number and is cut to the last byte below: "bytes=100-" of
    // 1000 bytes gives 100 to 999.
    const auto last = to.empty() ? std::optional<uint64_t>(UINT64_MAX) : position(to);
    if (!first || !last || *last < *first) return whole;
    // This also catches an empty body, since any first position is at least 0, and so size - 1
    // below cannot wrap round.
    if (*first >= size) return {RangeAnswer::Kind::Unsatisfiable, {}};
    part.range = {*first, std::min(*last, size - 1)};
    return part;
}

std::string strong_etag(std::string_view bytes, std::string_view suffix) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed (OpenSSL)");
    static const char digits[] = "0123456789abcdef";
    std::string tag = "\"";
    // Twelve bytes of the digest make 24 hex digits. The suffix goes inside the quotes, so the
    // same bytes with different suffixes get different tags.
    for (unsigned int i = 0; i < 12; ++i) {
        tag.push_back(digits[digest[i] >> 4]);
        tag.push_back(digits[digest[i] & 15]);
    }
    return tag + std::string(suffix) + "\"";
}

std::string gzip(std::string_view bytes) {
    z_stream z{};
    // 15 + 16: the largest window, written with a gzip header and trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: deflateInit2 failed");
    // deflateBound gives room for the worst case, which lets a single deflate call with Z_FINISH
    // do the whole job without a loop.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // The stream is released before the result is tested, so the throw below does not leak zlib's
    // state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib: deflate did not finish");
    return out;
}

}  // namespace brawl
