// Navigation meshes kept on disk: a warm folder gives the mesh built before, and a file that
// cannot be trusted is built again and replaced.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <DetourNavMesh.h>

#include "runtime/navigation/nav_disk_cache.h"
#include "testkit/testkit.h"

namespace {

namespace bn = engine::backend::nav;
namespace fs = std::filesystem;

// A flat square of 20 by 20 units made of two triangles that share the corners 0 and 2. The
// winding makes both face up: for the first, (0, 0, 20) x (20, 0, 20) points along +y.
struct Floor {
    std::vector<glm::vec3> vertices{{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    bn::TriangleSoup soup() const { return {vertices, indices}; }
};

void write_bytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TEST(NavDiskCache, AWarmFolderGivesTheMeshBuiltBeforeWithoutBuilding) {
    testkit::TempDir dir;
    const Floor floor;
    engine::NavDiskCache cold(dir.str());
    const bn::NavMesh built = cold.get(floor.soup(), {});
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(cold.builds(), 1u);
    ASSERT_TRUE(fs::exists(cold.file_for(floor.soup(), {})));

    // A second cache object on the same folder starts with its own counters at zero and has no
    // mesh in memory, so what it returns without a build must come from the file.
    engine::NavDiskCache warm(dir.str());
    const bn::NavMesh loaded = warm.get(floor.soup(), {});
    EXPECT_EQ(warm.loads(), 1u);
    EXPECT_EQ(warm.builds(), 0u);
    EXPECT_EQ(loaded.polygon_count(), built.polygon_count());
    EXPECT_EQ(*loaded.packed(), *built.packed());
}

TEST(NavDiskCache, OtherGeometryOrSettingsAreOtherFiles) {
    testkit::TempDir dir;
    engine::NavDiskCache cache(dir.str());
    Floor floor, moved;
    moved.vertices[0].x = -9;
    bn::BuildSettings finer;
    finer.cell_size = 0.2f;
    const std::string base = cache.file_for(floor.soup(), {});
    // Moving one corner by one unit is enough to get another file name.
    EXPECT_NE(cache.file_for(moved.soup(), {}), base);
    EXPECT_NE(cache.file_for(floor.soup(), finer), base);
    // A separate Floor with equal content gives the same name, so the name depends on the values
    // and not on where they are stored.
    EXPECT_EQ(cache.file_for(Floor{}.soup(), {}), base);
}

// The file's layout before the data: magic, version, key, polygon count, data size.
constexpr size_t head = 8 + 4 + 32 + 4 + 8;

// A file whose data was changed and whose checksum after it was made again with a plain SHA-256,
// as anyone can: Detour would take the bytes, but the game must not.
std::string resealed(const std::string& sound, const std::function<void(std::string& data)>& change) {
    std::string data = sound.substr(head, sound.size() - head - 32);
    change(data);
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
    return sound.substr(0, head) + data + std::string(reinterpret_cast<char*>(d), 32);
}

// Whatever is in a file's place, damage or forgery or no file at all, is found before Detour sees
// a byte: the run neither crashes, nor hangs, nor reads without end; the mesh is built again with
// a log line naming the file, and a sound file replaces it that the next run loads.
TEST(NavDiskCache, WhateverCannotBeTrustedIsBuiltAgainAndReplaced) {
    using Place = std::function<void(const fs::path& file, const std::string& sound, const std::string& foreign)>;
    struct Case {
        const char* name;
        Place place;
        const char* why;
    };
    const auto bytes = [](std::function<std::string(const std::string& sound, const std::string& foreign)> f) -> Place {
        return [f](const fs::path& file, const std::string& sound, const std::string& foreign) { write_bytes(file, f(sound, foreign)); };
    };
    const auto instead = [](std::function<void(const fs::path& file, const std::string& sound)> make) -> Place {
        return [make](const fs::path& file, const std::string& sound, const std::string&) {
            fs::remove(file);
            make(file, sound);
        };
    };
    const auto link_to = [&](const char* target) { return instead([target](const fs::path& f, auto&) { fs::create_symlink(target, f); }); };
    const Case cases[] = {
        {"empty", bytes([](auto&, auto&) { return std::string(); }), "not a navigation mesh file"},
        {"truncated", bytes([](auto& s, auto&) { return s.substr(0, s.size() / 2); }), "truncated"},
        {"one byte longer", bytes([](auto& s, auto&) { return s + "x"; }), "truncated"},
        {"a data byte flipped", bytes([](auto& s, auto&) { auto d = s; d[d.size() / 2] ^= 0x40; return d; }), "damaged"},
        {"another format version", bytes([](auto& s, auto&) { auto d = s; d[8] ^= 1; return d; }), "another version"},
        {"another level's mesh", bytes([](auto&, auto& f) { return f; }), "other inputs"},
        {"the data zeroed, resealed",
         bytes([](auto& s, auto&) { return resealed(s, [](std::string& d) { std::fill(d.begin(), d.end(), '\0'); }); }),
         "not written by this build"},
        {"no links, resealed", bytes([](auto& s, auto&) {
             return resealed(s, [](std::string& d) { std::memset(d.data() + offsetof(dtMeshHeader, maxLinkCount), 0, 4); });
         }),
         "not written by this build"},
        // Ten bytes after the head, and a size that the ten bytes less the seal's 32 wrap around to.
        {"a size field that wraps", bytes([](auto& s, auto&) {
             auto d = s.substr(0, head + 10);
             const uint64_t wrapped = uint64_t{10} - 32;
             std::memcpy(d.data() + head - 8, &wrapped, 8);
             return d;
         }), "truncated"},
        {"an empty folder", instead([](const fs::path& f, auto&) { fs::create_directory(f); }), "a folder"},
        {"a folder with files", instead([](const fs::path& f, auto& s) {
             fs::create_directories(f / "inner");
             write_bytes(f / "inner" / "x", s);
         }), "a folder"},
        {"a link to /dev/zero", link_to("/dev/zero"), "a symbolic link"},
        {"a link to /dev/urandom", link_to("/dev/urandom"), "a symbolic link"},
        {"a FIFO", instead([](const fs::path& f, auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }), "not a regular file"},
        {"a sparse file of 8 GB", [](const fs::path& f, auto&, auto&) { ASSERT_EQ(::truncate(f.c_str(), 8LL << 30), 0); }, "larger than 4 MB"},
    };
    testkit::Game game({{"scenes/Main.json", R"({"objects": []})"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        Floor floor, other;
        other.vertices[2].z = 12;
        engine::NavDiskCache first(dir.str());
        const int polygons = first.get(floor.soup(), {}).polygon_count();
        first.get(other.soup(), {});
        const fs::path file = first.file_for(floor.soup(), {});
        const std::string sound = testkit::file_text(file);
        c.place(file, sound, testkit::file_text(first.file_for(other.soup(), {})));

        engine::NavDiskCache again(dir.str());
        const size_t logged = game.rt().log_lines().size();
        EXPECT_EQ(again.get(floor.soup(), {}).polygon_count(), polygons);
        EXPECT_EQ(again.builds(), 1u);
        ASSERT_EQ(game.rt().log_lines().size(), logged + 1);
        {
            const std::string& line = game.rt().log_lines().back();
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << line;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(testkit::file_text(file), sound);
        engine::NavDiskCache next(dir.str());
        next.get(floor.soup(), {});
        EXPECT_EQ(next.loads(), 1u);
    }
}

TEST(NavDiskCache, AnUnwritableFolderOnlyCostsTheBuild) {
    testkit::TempDir dir;
    write_bytes(dir.path() / "file", "");
    // The parent of this path is a regular file, so the folder cannot be created; get must still
    // return a built mesh.
    engine::NavDiskCache cache((dir.path() / "file" / "below").string());
    EXPECT_FALSE(cache.get(Floor{}.soup(), {}).empty());
    EXPECT_EQ(cache.builds(), 1u);
}

// Two runs of a level with the folder set: the second loads the first one's mesh and plays the
// same game, line for line.
TEST(NavDiskCache, ARunWithAWarmFolderWritesTheSameTrace) {
    // Two folders keep the scenario file out of the cache folder, so the first entry found there
    // further down comes from the run.
    testkit::TempDir cache, data;
    const std::string scenario = (data.path() / "city.json").string();
    std::ofstream(scenario) << R"({"scene": "City", "mission": 0, "until": 5})";
    // The variable stands in front of the command, so a shell sets it for that command alone.
    // BRAWL_BINARY is a macro for a string literal and joins with the literals next to it.
    const std::string run = "BRAWL_NAV_CACHE=" + cache.str() + " " BRAWL_BINARY " run " + scenario;
    const testkit::CommandResult cold = testkit::run_command(run);
    ASSERT_EQ(cold.code, 0) << cold.out;
    ASSERT_FALSE(fs::is_empty(cache.path()));
    const auto file = fs::directory_iterator(cache.path())->path();
    const auto written = fs::last_write_time(file);
    const testkit::CommandResult warm = testkit::run_command(run);
    EXPECT_EQ(warm.out, cold.out);
    // An equal output alone could also come from a second build; the unchanged write time shows
    // that the warm run did not write the file again.
    EXPECT_EQ(fs::last_write_time(file), written);
}

}  // namespace
