/*
 * Looks up a navigation mesh by a SHA-256 of the geometry and build settings it is made from, and
 * builds it when no usable file is found. The digest names the file and is also stored inside it.
 * On a hit the file's bytes are read whole and decoded; an empty mesh from the decoder means
 * refusal and leads to a build. A new mesh with packed data is encoded, written under a temporary
 * name and renamed into place. Encoder and decoder must agree on field order and sizes, so a
 * change to one needs the other and a new format version.
 */
#include "runtime/navigation/nav_disk_cache.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <DetourNavMesh.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/log.h"
#include "runtime/atomic_file.h"

namespace bn = engine::backend::nav;
namespace fs = std::filesystem;

namespace engine {
namespace {

// Bumped whenever the file layout or what the key covers changes.
constexpr std::uint32_t format_version = 1;
// Eight characters with no terminating zero, so it is written by its size and compared with
// memcmp, not with string functions.
constexpr char magic[8] = {'B', 'R', 'A', 'W', 'L', 'N', 'A', 'V'};
using Digest = std::array<unsigned char, 32>;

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

Digest digest_of(const std::vector<unsigned char>& bytes) {
    Hasher h;
    h.add(bytes.data(), bytes.size());
    return h.finish();
}

// A setting that affects the mesh must be hashed here, or a file built with its old value would
// still match. The settings go in one by one, which keeps struct padding out of the key.
Digest key_of(const bn::TriangleSoup& soup, const bn::BuildSettings& s) {
    Hasher h;
    h.add(format_version);
    h.add(DT_NAVMESH_VERSION);
    const std::string recast = BRAWL_RECAST_VERSION;
    h.add(recast.data(), recast.size());
    for (float f : {s.agent.radius, s.agent.height, s.agent.max_climb, s.agent.max_slope_degrees, s.cell_size,
                    s.cell_height, s.min_region_area, s.merge_region_area})
        h.add(f);
    h.add(s.max_cells);
    // Each count goes in ahead of its array, so the same bytes split differently between vertices
    // and indices give another key.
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

// The layout: magic, format version, key, polygon count, data size, data, SHA-256 of the data.
std::vector<uint8_t> encode(const Digest& key, const bn::NavMesh& mesh) {
    // Needs a mesh whose packed() is not null; get checks that before calling.
    const std::vector<unsigned char>& data = *mesh.packed();
    std::vector<uint8_t> out(std::begin(magic), std::end(magic));
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    // Fixed-width copies settle the field sizes: 8 + 4 + 32 + 4 + 8 = 56 bytes precede the data
    // and 32 follow, so 1000 bytes of data make a file of 1088.
    const std::int32_t polygons = mesh.polygon_count();
    const std::uint64_t size = data.size();
    put(&format_version, sizeof format_version);
    put(key.data(), key.size());
    put(&polygons, sizeof polygons);
    put(&size, sizeof size);
    put(data.data(), data.size());
    const Digest check = digest_of(data);
    put(check.data(), check.size());
    return out;
}

// The mesh in `bytes`, or why the file cannot be trusted.
bn::NavMesh decode(const std::vector<unsigned char>& bytes, const Digest& key, std::string& why) {
    std::size_t at = 0;
    // Copies the next n bytes and moves on; when fewer remain it returns false and leaves `at`
    // where it was.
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
    // The file name already carries the key; this catches a file renamed or copied from another
    // one.
    if (!take(stored_key.data(), stored_key.size()) || stored_key != key) return why = "made from other inputs", bn::NavMesh{};
    if (!take(&polygons, sizeof polygons) || !take(&size, sizeof size) || polygons <= 0 ||
        size != bytes.size() - at - check.size())
        return why = "truncated", bn::NavMesh{};
    std::vector<unsigned char> data(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
    take(check.data(), check.size());
    if (digest_of(data) != check) return why = "damaged (its checksum does not match)", bn::NavMesh{};
    bn::NavMesh mesh = bn::NavMesh::from_packed(std::move(data), polygons);
    if (mesh.empty()) why = "refused by Detour";
    return mesh;
}

// A file that cannot be opened gives nullopt, so a first run builds without a warning; an empty
// file gives an empty vector, which decode refuses.
std::optional<std::vector<unsigned char>> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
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
    if (auto bytes = read_bytes(file)) {
        std::string why;
        bn::NavMesh mesh = decode(*bytes, key, why);
        if (!mesh.empty()) {
            ++loads_;
            return mesh;
        }
        log::warning("navigation mesh cache: " + file.string() + " is " + why + "; building the mesh again");
    }
    ++builds_;
    bn::NavMesh mesh = bn::build_nav_mesh(soup, settings);
    if (mesh.packed()) {
        // Runs of many processes share the folder: each writes through a temporary name of its own.
        std::string error;
        // The temporary file sits beside the final one because rename cannot cross file systems.
        const std::string mine = file.string() + "." + std::to_string(::getpid());
        if (!write_file_atomic(mine, encode(key, mesh), &error) || ::rename(mine.c_str(), file.c_str()) != 0) {
            std::error_code ec;
            // The error code overload keeps a failed removal from throwing; the built mesh is
            // returned regardless.
            fs::remove(mine, ec);
        }
    }
    return mesh;
}

}  // namespace engine
