// The icon cache holds an icon under any file name a promotion document can give, however long,
// inside the persistent-data folder, and reads it back; a name the file system cannot take as it
// stands is shortened, never a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "promo/KorvaneAds.h"
#include "promo/LoadAdIcon.h"
#include "promo/icon_cache.h"
#include "promo_support.h"

namespace fs = std::filesystem;

namespace {

// A package whose cache file name (package + ".png") has `length` characters; `tail` ends it.
std::string package_of_length(size_t length, char tail = 'z') {
    const std::string head = "com.maker.";
    return head + std::string(length - head.size() - 5, 'a') + tail;
}

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

struct NameCase {
    size_t length;
    char tail;
    bool kept;  // stored under its own name
};

TEST(IconCache, AnIconUnderANameOfAnyLengthIsCachedInsideTheDataFolderAndReadBack) {
    const NameCase cases[] = {
        {19, 'z', true},   {251, 'z', true},   {252, 'z', false},  {255, 'z', false},
        {256, 'z', false}, {1000, 'z', false}, {1000, 'y', false},  // the same first 200 characters
    };
    testkit::Game g({{"scenes/Main.json", R"({"objects": []})"}}, promo_test::scenario());
    uint8_t shade = 0;
    for (const auto& c : cases) {
        const std::string package = package_of_length(c.length, c.tail);
        const std::string name = package + ".png";
        SCOPED_TRACE(std::to_string(c.length) + " characters ending in " + c.tail);
        const auto icon = promo_test::png({++shade, 0, 0});
        bool written = false;
        EXPECT_NO_THROW(written = promo::icon_cache::write(package, icon));
        EXPECT_TRUE(written);
        bool cached = false;
        EXPECT_NO_THROW(cached = promo::icon_cache::exists(package));
        EXPECT_TRUE(cached);
        std::optional<std::vector<uint8_t>> read;
        EXPECT_NO_THROW(read = promo::icon_cache::read(package));
        EXPECT_EQ(read, icon);

        const auto traced = g.events("file");
        ASSERT_FALSE(traced.empty());
        const std::string stored = traced.back()["path"];
        EXPECT_EQ(stored == name, c.kept) << stored;
        EXPECT_LE(stored.size() + 4, size_t(255)) << "no room for the temporary name";
        EXPECT_EQ(stored.substr(0, 200), name.substr(0, 200));
        EXPECT_TRUE(fs::is_regular_file(g.data_dir.path() / stored));
    }
    EXPECT_EQ(files_in(g.data_dir.path()).size(), std::size(cases));
    for (const auto& outside : files_in(g.data_dir.path().parent_path()))
        EXPECT_NE(outside.rfind("com.maker.", 0), 0u) << outside;
}

// The loader walks the list into the cache. The loopback site serves files from a folder, so it
// holds icons up to the file system's own limit; a longer name is listed last and never found.
TEST(IconCache, TheLoaderCachesIconsUnderLongNamesAndALongerOneNeitherAbortsNorIsCached) {
    const size_t served[] = {19, 251, 252, 255};
    const std::string unserved = package_of_length(256);
    promo_test::Site site;
    testkit::Game g(promo_test::menu_game(), promo_test::scenario());
    std::vector<std::string> list;
    uint8_t shade = 0;
    for (size_t length : served) {
        site.put_icon(package_of_length(length), {++shade, 0, 0});
        list.push_back(site.icon_url(package_of_length(length)));
    }
    list.push_back(site.icon_url(unserved));
    BriskoAdSdk::KorvaneAds::arlist = list;
    g.find("LoadAdIcon")->get_component<LoadAdIcon>()->loadAddsicon();
    g.seconds(3);
    EXPECT_EQ(promo_test::requested(g), list);
    EXPECT_EQ(g.events("file").size(), std::size(served));
    shade = 0;
    for (size_t length : served) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        EXPECT_EQ(promo::icon_cache::read(package_of_length(length)), promo_test::png({++shade, 0, 0}));
    }
    EXPECT_FALSE(promo::icon_cache::exists(unserved));
    EXPECT_TRUE(g.logged("Internet not connected-- couldnot find icon"));
}

}  // namespace
