#pragma once
// The parts of HTTP's caching and content negotiation the page's server answers: which coding a
// client takes, whether its copy is still good, and the one byte range it asks for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brawl {

// Whether an Accept-Encoding header takes gzip: named (or x-gzip) with a q-value above 0, or
// covered by "*" above 0 when not named. A malformed entry counts as not given.
bool accepts_gzip(std::string_view accept_encoding);

// Whether an If-None-Match header holds `etag` (a quoted strong tag) by the weak comparison the
// header uses, or is "*". Anything unparsable matches nothing.
bool none_match_hits(std::string_view if_none_match, std::string_view etag);

struct ByteRange {
    uint64_t first = 0, last = 0;  // both included
};
struct RangeAnswer {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    ByteRange range;
};
// What a Range header asks of a body of `size` bytes. One range of bytes is answered in part;
// a header that does not parse, another unit, or several ranges get the whole body, as HTTP
// allows; a range that starts past the end (or an empty suffix) cannot be satisfied.
RangeAnswer byte_range(std::string_view range, uint64_t size);

// A strong entity tag for `bytes`: part of their SHA-256, quoted.
std::string strong_etag(std::string_view bytes, std::string_view suffix = "");

// `bytes` in the gzip format (zlib, best compression).
std::string gzip(std::string_view bytes);

}  // namespace brawl
