// The page's files come from its folder only.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/http_headers.h"
#include "app/static_files.h"
#include "testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

// Checks how a request path becomes a file, how request headers are read, and how a loaded file is
// kept in memory. The path tests build a WebFolder, a temporary tree with a web folder, one file
// beside it and links leading both ways, and pass its root to the resolver or to StaticFiles. The
// header tests need no disk: they run tables of header text against the expected answer. The last
// test ties the parts together by loading a file, changing it on disk and loading it again.
struct WebFolder {
    testkit::TempDir dir;
    // Built from dir, so dir has to stay declared above it: members are initialised in declaration
    // order.
    fs::path root = dir.path() / "web";
    WebFolder() {
        dir.write("web/index.html", "<html>");
        dir.write("web/main.js", "//");
        dir.write("web/node_modules/three/build/three.module.js", "//");
        dir.write("web/a b.css", "");
        // Written beside web, not in it, so a path that reaches this file has left the served
        // folder.
        dir.write("secret.txt", "token");
        // The links come after the writes because web must exist before a link can be made in it.
        // Two of them lead out, one to a file and one to a whole folder; alias.js stays inside.
        fs::create_symlink(dir.path() / "secret.txt", root / "out.txt");
        fs::create_symlink(dir.path(), root / "up");
        fs::create_symlink(root / "main.js", root / "alias.js");
    }
};

TEST(StaticFiles, PathsInsideTheFolderResolve) {
    WebFolder web;
    // The temporary folder may itself sit behind a link, so the expected paths start from the
    // canonical root, while the resolver is given the plain one.
    const fs::path root = fs::canonical(web.root);
    struct Case {
        const char* path;
        fs::path file;
    };
    // The answer is the real file, not the name asked for: /alias.js gives main.js, "/" gives
    // index.html, and %20 is decoded to the space in "a b.css".
    for (const Case& c : {Case{"/", root / "index.html"}, Case{"/main.js", root / "main.js"},
                          Case{"/node_modules/three/build/three.module.js", root / "node_modules/three/build/three.module.js"},
                          Case{"/a%20b.css", root / "a b.css"}, Case{"/alias.js", root / "main.js"}}) {
        const auto got = brawl::resolve_static(web.root, c.path);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(*got, c.file) << c.path;
    }
}

TEST(StaticFiles, PathsThatLeaveTheFolderOrNameNoFileAre404) {
    WebFolder web;
    // Dots and slashes count the same plain or percent-encoded. Also refused are links leading
    // out, a folder, an encoded zero byte, broken escapes such as %zz and %2, and a path without
    // its leading slash. "/./main.js" is refused although it would end inside the folder.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/node_modules/../../secret.txt",
                             "/.%2e/secret.txt", "/..%2fsecret.txt", "/%2e%2e%2fsecret.txt", "//etc/passwd", "/%2fetc/passwd",
                             "/out.txt", "/up/secret.txt", "/missing.js", "/node_modules", "/main.js%00.html", "/%zz",
                             "/%2", "main.js", "", "/..\\secret.txt", "/./main.js"})
        EXPECT_FALSE(brawl::resolve_static(web.root, path)) << path;
    // A root that does not exist gives an empty answer too, not an exception.
    EXPECT_FALSE(brawl::resolve_static(web.dir.path() / "no-such-folder", "/index.html"));
}

TEST(StaticFiles, ContentTypesAndRequestParts) {
    EXPECT_STREQ(brawl::content_type("a.html"), "text/html; charset=utf-8");
    EXPECT_STREQ(brawl::content_type("a.mjs"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(brawl::content_type("a.wasm"), "application/wasm");
    EXPECT_STREQ(brawl::content_type("a.exe"), "application/octet-stream");
    EXPECT_EQ(brawl::query_value("/ws?x=1&t=abc", "t"), "abc");
    // Names match whole: "tt" does not answer for "t", and a name that is not there gives an empty
    // string. Cookies follow the same rule below.
    EXPECT_EQ(brawl::query_value("/ws?tt=abc", "t"), "");
    EXPECT_EQ(brawl::cookie_value("a=1; brawl=xyz; c=3", "brawl"), "xyz");
    EXPECT_EQ(brawl::cookie_value("notbrawl=xyz", "brawl"), "");
}

TEST(HttpHeaders, GzipIsTakenByNameOrStarWithAQValueAboveZero) {
    struct Case {
        const char* header;
        bool gzip;
    };
    // An entry for gzip outranks the star in either order, so "gzip;q=0, *" and "*, gzip;q=0" both
    // refuse. A q-value runs from 0 to 1 with at most three decimals: 0.001 accepts, while 0.5000,
    // 1.5 and 2 make the entry count for nothing. Empty list items are skipped.
    for (const Case& c : {Case{"gzip", true}, Case{"GZIP", true}, Case{"x-gzip", true}, Case{"gzip, deflate, br", true},
                          Case{"deflate, gzip;q=0.5", true}, Case{"gzip;q=0", false}, Case{"gzip; q=0.000", false},
                          Case{"gzip;q=1.0", true}, Case{"gzip ; Q=0.001", true}, Case{"*", true}, Case{"*;q=0", false},
                          Case{"gzip;q=0, *", false}, Case{"*, gzip;q=0", false}, Case{"identity", false}, Case{"", false},
                          Case{"br;q=1, identity;q=0.5", false}, Case{"gzip;q=2", false}, Case{"gzip;q=0.5000", false},
                          Case{"gzip;q=abc", false}, Case{"gzip;level=1", false}, Case{",,, ,gzip", true},
                          Case{"gzipx", false}, Case{"gzip;q=", false}, Case{"gzip;q=1.5", false}})
        EXPECT_EQ(brawl::accepts_gzip(c.header), c.gzip) << "'" << c.header << "'";
}

TEST(HttpHeaders, IfNoneMatchComparesTagsWeaklyAndMatchesNothingOdd) {
    // The quotes are part of the tag, which is why the bare 0123abcd below does not match.
    const std::string tag = "\"0123abcd\"";
    struct Case {
        std::string header;
        bool hit;
    };
    // Only a capital W/ is dropped before comparing. Tags need a comma between them, so the tag
    // straight after "a" is no hit, and a header of 20000 commas simply matches nothing.
    for (const Case& c : {Case{tag, true}, Case{"W/" + tag, true}, Case{"\"x\", " + tag, true}, Case{"*", true},
                          Case{" * ", true}, Case{"\"0123abcd.gz\"", false}, Case{"0123abcd", false}, Case{"", false},
                          Case{"\"", false}, Case{"\"0123abcd", false}, Case{"w/" + tag, false}, Case{"**", false},
                          Case{std::string(20000, ','), false}, Case{"\"a\"\"0123abcd\"", false}})
        EXPECT_EQ(brawl::none_match_hits(c.header, tag), c.hit) << "'" << c.header.substr(0, 40) << "'";
}

TEST(HttpHeaders, ARangeIsOneSpanOfBytesOrTheWholeOrUnsatisfiable) {
    using Kind = brawl::RangeAnswer::Kind;
    struct Case {
        const char* header;
        uint64_t size;
        Kind kind;
        // Left at zero for Whole and Unsatisfiable, where the bounds are not compared.
        uint64_t first = 0, last = 0;
    };
    // Both ends are inclusive and cut to the size. With 100 bytes, -10 means the last ten, 100 -
    // 10 = 90 to 99, and 90-500 also ends at 99. A well-formed range that holds no byte is
    // Unsatisfiable; one that can't be read, runs backwards or lists several spans falls back to
    // Whole.
    for (const Case& c : {Case{"bytes=0-9", 100, Kind::Part, 0, 9}, Case{"bytes=90-", 100, Kind::Part, 90, 99},
                          Case{"bytes=90-500", 100, Kind::Part, 90, 99}, Case{"bytes=-10", 100, Kind::Part, 90, 99},
                          Case{"bytes=-500", 100, Kind::Part, 0, 99}, Case{"bytes=5-5", 100, Kind::Part, 5, 5},
                          Case{"Bytes=1-2", 100, Kind::Part, 1, 2}, Case{"bytes = 1-2", 100, Kind::Whole}, Case{"bytes=100-", 100, Kind::Unsatisfiable},
                          Case{"bytes=-0", 100, Kind::Unsatisfiable}, Case{"bytes=0-0", 0, Kind::Unsatisfiable},
                          Case{"bytes=9-1", 100, Kind::Whole}, Case{"bytes=0-1,5-6", 100, Kind::Whole},
                          Case{"items=0-1", 100, Kind::Whole}, Case{"bytes=", 100, Kind::Whole}, Case{"bytes=a-b", 100, Kind::Whole},
                          Case{"bytes=99999999999999999999-", 100, Kind::Whole}, Case{"bytes=--1", 100, Kind::Whole},
                          Case{"bytes=1", 100, Kind::Whole}, Case{"", 100, Kind::Whole}}) {
        const auto got = brawl::byte_range(c.header, c.size);
        EXPECT_EQ(got.kind, c.kind) << c.header;
        if (c.kind == Kind::Part && got.kind == Kind::Part) {
            EXPECT_EQ(got.range.first, c.first) << c.header;
            EXPECT_EQ(got.range.last, c.last) << c.header;
        }
    }
}

TEST(StaticFiles, VersionedPackagesAreKeptAYearAndThePagesOwnFilesAskedAgain) {
    // 31536000 seconds is 365 days. It takes both a path starting at /vendor/ and an @version in
    // the package name; each path below lacks one of the two.
    EXPECT_STREQ(brawl::cache_control("/vendor/three@0.170.0/build/three.module.js"), "private, max-age=31536000, immutable");
    for (const char* path : {"/main.js", "/", "/vendor/three/build/three.module.js", "/node_modules/three/build/three.module.js",
                             "/ui/vendor/three@1/x.js"})
        EXPECT_STREQ(brawl::cache_control(path), "no-cache") << path;
}

// A file is read once and served from memory until it changes on disk; text also gzipped.
TEST(StaticFiles, AServedFileIsTaggedCompressedAndReadAgainWhenItChanges) {
    WebFolder web;
    brawl::StaticFiles files(web.root);
    const auto first = files.get("/main.js");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, "//");
    EXPECT_FALSE(first->gzipped.empty());
    // The plain and gzipped bodies differ byte for byte, so each needs its own tag; with a shared
    // one a cache could confirm one form for the other.
    EXPECT_NE(first->etag, first->gzip_etag);
    EXPECT_EQ(files.get("/main.js"), first) << "served from memory";
    // The new text is also longer, 10 bytes against 2, so the size differs even if both writes get
    // the same file time.
    web.dir.write("web/main.js", "// changed");
    const auto second = files.get("/main.js");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, "// changed");
    // first is still held here and must keep its old tag: a reload may not alter what an earlier
    // caller was given.
    EXPECT_NE(second->etag, first->etag);
    web.dir.write("web/pic.png", "PNG");
    EXPECT_TRUE(files.get("/pic.png")->gzipped.empty()) << "an image is not compressed again";
    // get() refuses what the resolver refuses: a folder, and a link that leads out.
    EXPECT_FALSE(files.get("/node_modules"));
    EXPECT_FALSE(files.get("/out.txt"));
}

}  // namespace
