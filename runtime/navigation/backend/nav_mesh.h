#pragma once
// Navigation meshes built with Recast from a scene's static triangles.
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class dtNavMesh;

namespace engine::backend::nav {

// Static geometry as an indexed triangle list, three indices per triangle. Front faces wind
// counter-clockwise (outward normals), so the top of a floor faces up. Walkable ground and
// obstacles come from the same soup: a wall is simply triangles that stand in the way.
struct TriangleSoup {
    std::span<const glm::vec3> vertices;
    std::span<const std::uint32_t> indices;
};

// The agent the mesh is cut for: the mesh keeps `radius` away from walls and ledges, leaves
// out places with less than `height` of headroom or steeper than `max_slope_degrees`, and joins
// ledges no higher than `max_climb`.
struct AgentShape {
    float radius = 0.5f;
    float height = 2.0f;
    float max_climb = 0.4f;
    float max_slope_degrees = 45.0f;
    friend bool operator==(const AgentShape&, const AgentShape&) = default;
};

struct BuildSettings {
    AgentShape agent;
    float cell_size = 0.25f;          // horizontal size of a voxel, world units
    float cell_height = 0.1f;         // vertical size of a voxel
    float min_region_area = 4.0f;     // square units; smaller islands (tops of crates) are dropped
    float merge_region_area = 20.0f;  // square units; smaller regions merge into a neighbour
    std::int64_t max_cells = 4096 * 4096;  // refuses scenes whose voxel grid would be larger
    friend bool operator==(const BuildSettings&, const BuildSettings&) = default;
};

enum class BuildStatus { built, no_geometry, no_walkable_surface, invalid_input, failed };

const char* to_string(BuildStatus status);

// A built navigation mesh, or why there is none. Move-only; an empty mesh is a normal outcome
// (a scene with nothing to walk on), not an error to crash on.
class NavMesh {
public:
    NavMesh();  // empty: no_geometry
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    ~NavMesh();

    bool empty() const { return mesh_ == nullptr; }
    BuildStatus status() const { return status_; }
    // Why there is no mesh, naming the triangle, vertex or setting at fault; empty when built.
    const std::string& message() const { return message_; }
    int polygon_count() const { return polygon_count_; }
    // The Detour mesh, for tools and benchmarks that drive Detour directly; null when empty.
    dtNavMesh* detour() const { return mesh_.get(); }
    // A mesh of its own with the same polygons (or the same reason for having none).
    NavMesh copy() const;
    // The packed Detour data the mesh was loaded from, to keep it elsewhere; null when empty.
    const std::vector<unsigned char>* packed() const { return packed_.get(); }
    // A mesh from what `packed` gave, as untrusted bytes: empty and `failed`, the message saying why,
    // when they are not a tile this game packs (see check_packed_tile) or Detour refuses them.
    static NavMesh from_packed(std::vector<unsigned char> bytes, int polygon_count);

private:
    friend NavMesh build_nav_mesh(const TriangleSoup& soup, const BuildSettings& settings);
    NavMesh(BuildStatus status, std::string message);
    // Loads packed Detour data; empty and `failed` when Detour refuses it.
    static NavMesh load(std::shared_ptr<const std::vector<unsigned char>> packed, int polygon_count);

    struct DetourDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh_;
    std::shared_ptr<const std::vector<unsigned char>> packed_;  // what mesh_ was loaded from
    BuildStatus status_;
    std::string message_;
    int polygon_count_ = 0;
};

// The walkable surface of a mesh as triangles (its polygons' detail triangles, each polygon's own
// vertices first), for drawing it; empty for an empty mesh.
struct MeshTriangles {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};
MeshTriangles mesh_triangles(const NavMesh& mesh);

// Why Detour must not be given `data`, or nothing when it is a tile laid out as the game packs
// them: one solo tile whose counts, indices and offsets all lie within the data.
std::optional<std::string> check_packed_tile(const std::vector<unsigned char>& data);

// Voxelises the soup and builds one solo Detour mesh from it.
NavMesh build_nav_mesh(const TriangleSoup& soup, const BuildSettings& settings = {});

// The meshes of the last few distinct inputs: a scene loaded again (a mission restarted, the
// next mission of the same level) gets a copy of its mesh without voxelising anything.
class NavMeshCache {
public:
    // Makes the mesh of inputs the cache has not seen (a disk cache may stand in front of Recast).
    using Builder = std::function<NavMesh(const TriangleSoup&, const BuildSettings&)>;
    explicit NavMeshCache(std::size_t capacity = 4, Builder build = build_nav_mesh)
        : capacity_(capacity), build_(std::move(build)) {}
    NavMesh get(const TriangleSoup& soup, const BuildSettings& settings = {});
    std::size_t builds() const { return builds_; }  // how often the inputs were new

private:
    struct Entry {
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
        BuildSettings settings;
        NavMesh mesh;
    };
    std::size_t capacity_;
    Builder build_;
    std::vector<Entry> entries_;  // the most recently used last
    std::size_t builds_ = 0;
};

}  // namespace engine::backend::nav
