// The page's files as `brawl serve` sends them.
#include <zlib.h>

#include "serve_fixture.h"

namespace {

using namespace serve_fixture;

// Gives an empty string on any failure, so a damaged or cut-off body cannot pass for the file. The
// output buffer is 1 MiB and is filled in a single call; a file that unpacks to more than that
// also comes back empty.
std::string gunzip(const std::string& bytes) {
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib accept a gzip header only, so a bare
    // zlib stream fails here.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    // Only Z_STREAM_END means that the whole stream was read and its checksum matched.
    return rc == Z_STREAM_END ? out : std::string();
}

std::string source_text(const std::string& relative) { return file_text(testkit::source_path(relative)); }

// The page's files: gzipped for a client that takes it, revalidated by ETag, in byte ranges, HEAD
// as GET without the body, and no folder listed.
TEST(Serve, ThePagesFilesAreCompressedRevalidatedAndServedInRanges) {
    Server server;
    ASSERT_GT(server.port, 0) << "no Open line";
    const std::string cookie = "brawl=" + server.token;
    const std::string main_js = source_text("web/main.js");
    using H = std::vector<std::pair<http::field, std::string>>;
    // The client prefers br, yet the answer is gzip: the server picks a form it has among those
    // accepted.
    const auto gzipped = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::accept_encoding, "br;q=1, gzip;q=0.8"}});
    ASSERT_EQ(gzipped.result(), http::status::ok);
    EXPECT_EQ(gzipped[http::field::content_encoding], "gzip");
    // Without Vary, a cache could hand the gzipped bytes to a client that asked for plain ones.
    EXPECT_EQ(gzipped[http::field::vary], "Accept-Encoding");
    EXPECT_EQ(gzipped[http::field::cache_control], "no-cache");
    EXPECT_LT(gzipped.body().size(), main_js.size());
    EXPECT_EQ(gunzip(gzipped.body()), main_js);
    const std::string gz_tag(gzipped[http::field::etag]);

    // A weight of 0 forbids gzip, so merely finding the word in the header is not enough to
    // compress.
    const auto plain = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::accept_encoding, "gzip;q=0, identity"}});
    EXPECT_EQ(plain.body(), main_js);
    EXPECT_EQ(plain.find(http::field::content_encoding), plain.end());
    const std::string tag(plain[http::field::etag]);
    EXPECT_NE(tag, gz_tag) << "each form has its own tag";

    struct Revalidation {
        std::string if_none_match;
        http::status status;
    };
    // These requests accept no encoding, so the plain form is the current one: its tag matches,
    // also when weak or within a list, while the gzipped form's tag gets the full file. Malformed
    // values count as no match and are not errors. The 8000 quotes still fit in the header limit
    // that the 20000 bytes further down exceed.
    for (const Revalidation& r : {Revalidation{tag, http::status::not_modified}, Revalidation{"W/" + tag, http::status::not_modified},
                                  Revalidation{"\"stale\", " + tag, http::status::not_modified}, Revalidation{"*", http::status::not_modified},
                                  Revalidation{gz_tag, http::status::ok}, Revalidation{"garbage", http::status::ok},
                                  Revalidation{"\"", http::status::ok}, Revalidation{std::string(8000, '"'), http::status::ok}}) {
        const auto res = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::if_none_match, r.if_none_match}});
        EXPECT_EQ(res.result(), r.status) << r.if_none_match.substr(0, 40);
        if (r.status == http::status::not_modified) {
            EXPECT_TRUE(res.body().empty());
            EXPECT_EQ(res[http::field::etag], tag);
        }
    }

    const auto part = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=2-9"}, {http::field::accept_encoding, "gzip"}});
    EXPECT_EQ(part.result(), http::status::partial_content);
    EXPECT_EQ(part[http::field::content_range], "bytes 2-9/" + std::to_string(main_js.size()));
    // Both ends of a range are included, so 2-9 is 8 bytes starting at offset 2.
    EXPECT_EQ(part.body(), main_js.substr(2, 8)) << "a range is of the plain bytes";
    // A start past the end cannot be met; the answer names the real size so that the client can
    // ask again.
    const auto past = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=99999999-"}});
    EXPECT_EQ(past.result(), http::status::range_not_satisfiable);
    EXPECT_EQ(past[http::field::content_range], "bytes */" + std::to_string(main_js.size()));
    const auto stale_range = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::range, "bytes=2-9"}, {http::field::if_range, "\"old\""}});
    EXPECT_EQ(stale_range.result(), http::status::ok) << "a range of another version gets the whole file";
    EXPECT_EQ(stale_range.body(), main_js);

    const auto head = request(server.port, http::verb::head, "/main.js", cookie, H{{http::field::accept_encoding, "gzip"}});
    EXPECT_EQ(head.result(), http::status::ok);
    // HEAD announces the length and the tag that GET would give for the same Accept-Encoding,
    // hence those of the gzipped form.
    EXPECT_EQ(head[http::field::content_length], std::to_string(gzipped.body().size()));
    EXPECT_EQ(head[http::field::etag], gz_tag);
    EXPECT_TRUE(head.body().empty());

    const auto too_big = request(server.port, http::verb::get, "/main.js", cookie, H{{http::field::if_none_match, std::string(20000, 'x')}});
    EXPECT_EQ(too_big.result(), http::status::request_header_fields_too_large) << "a request too big to read is answered";

    // The last path leads to the same folder by way of a parent step and must be answered alike.
    for (const char* folder : {"/ui", "/ui/", "/scene/../ui/"})
        EXPECT_EQ(get(server.port, folder, cookie).result(), http::status::not_found) << folder;
    // stop() gives -1 when a signal killed the child, so 0 also shows that it handled SIGINT and
    // exited by itself.
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
