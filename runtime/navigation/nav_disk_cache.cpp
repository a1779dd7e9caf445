#include "runtime/navigation/nav_disk_cache.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <DetourNavMesh.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/log.h"
#include "runtime/atomic_file.h"
#include "runtime/regular_file.h"

namespace bn = engine::backend::nav;
namespace fs = std::filesystem;

namespace engine {
namespace {

// Bumped whenever the file layout or what the key covers changes.
constexpr std::uint32_t format_version = 2;
constexpr char magic[8] = {'B', 'R', 'A', 'W', 'L', 'N', 'A', 'V'};
using Digest = std::array<unsigned char, 32>;
// Ten times the packed size of the largest level's mesh (about 23 KB) and more: anything larger
// was not written by the game.
constexpr std::size_t max_file_size = 4u << 20;
// Made when the build folder is configured and kept in the binary: a file sealed with it was
// written by this build, so a file forged to pass the checks (its checksum recomputed) is not
// taken.
constexpr char build_secret[] = BRAWL_NAV_CACHE_SECRET;

// Owns its OpenSSL context, hence no copies: two destructors would free the same one. Add the
// input in pieces, then call finish once, since finalising ends the digest.
class Hasher {
public:
    Hasher() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
    ~Hasher() { EVP_MD_CTX_free(ctx_); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;
    void add(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_, data, size); }
    // Hashes the object's raw bytes, so T must have no padding or pointers, which would make equal
    // values hash differently.
    template <class T> void add(const T& value) { add(&value, sizeof value); }
    Digest finish() {
        Digest d{};
        EVP_DigestFinal_ex(ctx_, d.data(), nullptr);
        return d;
    }

private:
    EVP_MD_CTX* ctx_;
};

// An HMAC-SHA-256 of the key and the data under the build's secret.
Digest seal_of(const Digest& key, const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> message(key.begin(), key.end());
    message.insert(message.end(), data, data + size);
    Digest d{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), build_secret, sizeof build_secret - 1, message.data(), message.size(), d.data(), &length);
    return d;
}

Digest key_of(const bn::TriangleSoup& soup, const bn::BuildSettings& s) {
    Hasher h;
    // Each build has files of its own: builds that share the folder never take each other's
    // files for damaged ones and replace them back and forth.
    h.add(build_secret, sizeof build_secret - 1);
    h.add(format_version);
    h.add(DT_NAVMESH_VERSION);
    const std::string recast = BRAWL_RECAST_VERSION;
    h.add(recast.data(), recast.size());
    for (float f : {s.agent.radius, s.agent.height, s.agent.max_climb, s.agent.max_slope_degrees, s.cell_size,
                    s.cell_height, s.min_region_area, s.merge_region_area})
        h.add(f);
    h.add(s.max_cells);
    h.add(soup.vertices.size());
    h.add(soup.vertices.data(), soup.vertices.size_bytes());
    h.add(soup.indices.size());
    h.add(soup.indices.data(), soup.indices.size_bytes());
    return h.finish();
}

std::string hex(const Digest& d) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // High half first: byte 0xa7 gives 10 and 7, so "a7".
    for (unsigned char c : d) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// The layout: magic, format version, key, polygon count, data size, data, seal of key and data.
std::vector<uint8_t> encode(const Digest& key, const bn::NavMesh& mesh) {
    const std::vector<unsigned char>& data = *mesh.packed();
    std::vector<uint8_t> out(std::begin(magic), std::end(magic));
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const std::int32_t polygons = mesh.polygon_count();
    const std::uint64_t size = data.size();
    put(&format_version, sizeof format_version);
    put(key.data(), key.size());
    put(&polygons, sizeof polygons);
    put(&size, sizeof size);
    put(data.data(), data.size());
    const Digest check = seal_of(key, data.data(), data.size());
    put(check.data(), check.size());
    return out;
}

// The mesh in `bytes`, or why the file cannot be trusted.
bn::NavMesh decode(const std::string& bytes, const Digest& key, std::string& why) {
    std::size_t at = 0;
    auto take = [&](void* p, std::size_t n) {
        if (bytes.size() - at < n) return false;
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    };
    char m[sizeof magic];
    std::uint32_t version = 0;
    Digest stored_key{}, check{};
    std::int32_t polygons = 0;
    std::uint64_t size = 0;
    if (!take(m, sizeof m) || std::memcmp(m, magic, sizeof m) != 0) return why = "not a navigation mesh file", bn::NavMesh{};
    if (!take(&version, sizeof version) || version != format_version) return why = "written by another version", bn::NavMesh{};
    if (!take(stored_key.data(), stored_key.size()) || stored_key != key) return why = "made from other inputs", bn::NavMesh{};
    if (!take(&polygons, sizeof polygons) || !take(&size, sizeof size) || polygons <= 0 ||
        bytes.size() - at < check.size() || size != bytes.size() - at - check.size())
        return why = "truncated", bn::NavMesh{};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    std::memcpy(check.data(), data + size, check.size());
    if (seal_of(key, data, size) != check)
        return why = "damaged or not written by this build (its seal does not match)", bn::NavMesh{};
    bn::NavMesh mesh = bn::NavMesh::from_packed({data, data + size}, polygons);
    if (mesh.empty()) why = "not a mesh the game can load: " + mesh.message();
    return mesh;
}

// A link, a folder, a device or a FIFO in the file's place is read as a bad file, not followed.
FileBytes read_cached(const fs::path& p) {
    return read_regular_file(p.string(), max_file_size, false);
}

}  // namespace

std::string NavDiskCache::default_folder() {
    // A variable set to an empty string counts as unset and falls through to the next.
    if (const char* set = std::getenv("BRAWL_NAV_CACHE"); set && *set) return std::string(set) == "off" ? "" : set;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return (fs::path(xdg) / "brawl" / "navmesh").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".cache" / "brawl" / "navmesh").string();
    return "";
}

// get composes the same path itself to reuse its key, so change the naming in both places.
std::string NavDiskCache::file_for(const bn::TriangleSoup& soup, const bn::BuildSettings& settings) const {
    return (fs::path(folder_) / (hex(key_of(soup, settings)) + ".navmesh")).string();
}

bn::NavMesh NavDiskCache::get(const bn::TriangleSoup& soup, const bn::BuildSettings& settings) {
    if (folder_.empty()) {
        ++builds_;
        return bn::build_nav_mesh(soup, settings);
    }
    const Digest key = key_of(soup, settings);
    const fs::path file = fs::path(folder_) / (hex(key) + ".navmesh");
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(file, ec);
    if (fs::exists(there)) {
        FileBytes read = read_cached(file);
        std::string why = read.error;
        if (read.bytes) {
            bn::NavMesh mesh = decode(*read.bytes, key, why);
            if (!mesh.empty()) {
                ++loads_;
                return mesh;
            }
        }
        log::warning("navigation mesh cache: " + file.string() + " is " + why + "; building the mesh again");
        // A rename cannot replace a folder.
        if (fs::is_directory(there)) fs::remove_all(file, ec);
    }
    ++builds_;
    bn::NavMesh mesh = bn::build_nav_mesh(soup, settings);
    if (mesh.packed()) {
        // Runs of many processes share the folder: each writes through a temporary name of its own.
        std::string error;
        const std::string mine = file.string() + "." + std::to_string(::getpid());
        if (!write_file_atomic(mine, encode(key, mesh), &error) || ::rename(mine.c_str(), file.c_str()) != 0) {
            fs::remove(mine, ec);
        }
    }
    return mesh;
}

}  // namespace engine
