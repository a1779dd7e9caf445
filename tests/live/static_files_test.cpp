// The page's files come from its folder only.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/static_files.h"
#include "testkit/testkit.h"

namespace {

namespace fs = std::filesystem;

struct WebFolder {
    // Must stay before root, whose initializer asks it for the path.
    testkit::TempDir dir;
    fs::path root = dir.path() / "web";
    WebFolder() {
        dir.write("web/index.html", "<html>");
        dir.write("web/main.js", "//");
        dir.write("web/node_modules/three/build/three.module.js", "//");
        dir.write("web/a b.css", "");
        dir.write("secret.txt", "token");
        // The three links differ in where they end: a file outside the folder, the folder's own
        // parent, and a file inside it. Only the last may be served.
        fs::create_symlink(dir.path() / "secret.txt", root / "out.txt");
        fs::create_symlink(dir.path(), root / "up");
        fs::create_symlink(root / "main.js", root / "alias.js");
    }
};

TEST(StaticFiles, PathsInsideTheFolderResolve) {
    WebFolder web;
    // Results are expected in canonical form, as the link alias.js resolving to main.js shows. The
    // temporary folder's own path may pass through a link, so the expected side is made canonical
    // too.
    const fs::path root = fs::canonical(web.root);
    struct Case {
        const char* path;
        fs::path file;
    };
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
    // The paths climb out with dots, plain or percent-encoded, start a second root, follow links
    // outside, or name a folder or nothing. Others are malformed: a cut or non-hex escape, a zero
    // byte, a backslash, no leading slash. Even "/./main.js" gives no file, although it would stay
    // inside.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/node_modules/../../secret.txt",
                             "/.%2e/secret.txt", "/..%2fsecret.txt", "/%2e%2e%2fsecret.txt", "//etc/passwd", "/%2fetc/passwd",
                             "/out.txt", "/up/secret.txt", "/missing.js", "/node_modules", "/main.js%00.html", "/%zz",
                             "/%2", "main.js", "", "/..\\secret.txt", "/./main.js"})
        EXPECT_FALSE(brawl::resolve_static(web.root, path)) << path;
    // A missing folder gives an empty result too, not an exception.
    EXPECT_FALSE(brawl::resolve_static(web.dir.path() / "no-such-folder", "/index.html"));
}

TEST(StaticFiles, ContentTypesAndRequestParts) {
    EXPECT_STREQ(brawl::content_type("a.html"), "text/html; charset=utf-8");
    EXPECT_STREQ(brawl::content_type("a.mjs"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(brawl::content_type("a.wasm"), "application/wasm");
    // An extension without a known type falls back to plain bytes.
    EXPECT_STREQ(brawl::content_type("a.exe"), "application/octet-stream");
    EXPECT_EQ(brawl::query_value("/ws?x=1&t=abc", "t"), "abc");
    // Names match whole, so "tt" doesn't answer for "t", nor "notbrawl" for "brawl" below; a
    // missing name gives an empty string.
    EXPECT_EQ(brawl::query_value("/ws?tt=abc", "t"), "");
    EXPECT_EQ(brawl::cookie_value("a=1; brawl=xyz; c=3", "brawl"), "xyz");
    EXPECT_EQ(brawl::cookie_value("notbrawl=xyz", "brawl"), "");
}

}  // namespace
