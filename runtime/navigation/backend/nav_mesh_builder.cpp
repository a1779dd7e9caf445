// The Recast pipeline for one solo mesh: rasterise, filter, erode by the agent radius, partition
// into regions, trace contours, polygonise, add height detail, pack for Detour.
#include "runtime/navigation/backend/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine::backend::nav {
namespace {

constexpr unsigned short kWalkFlag = 1;     // every polygon is walkable; the default filter needs a flag
constexpr float kMaxEdgeLength = 12.0f;     // world units; long edges are split for better paths
constexpr float kMaxEdgeError = 1.3f;       // voxels a simplified contour may stray
constexpr float kDetailSampleCells = 6.0f;  // detail height samples, in cells apart
constexpr float kGridLift = 1e-3f;          // of a cell height

// Ties each Recast object to its own free function, so every early return in build_nav_mesh
// releases what was allocated up to then.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Gives the text for the first setting that breaks its rule, in table order, or nothing when all
// hold. It has to run before make_config, which divides by both cell sizes.
std::optional<std::string> check_settings(const BuildSettings& s) {
    struct Rule {
        const char* name;
        float value;
        bool ok;
        const char* must;
    };
    const auto& a = s.agent;
    const Rule rules[] = {
        {"cell_size", s.cell_size, s.cell_size > 0.0f, "a positive number"},
        {"cell_height", s.cell_height, s.cell_height > 0.0f, "a positive number"},
        {"agent.radius", a.radius, a.radius >= 0.0f, "zero or more"},
        {"agent.height", a.height, a.height > 0.0f, "a positive number"},
        {"agent.max_climb", a.max_climb, a.max_climb >= 0.0f, "zero or more"},
        {"agent.max_slope_degrees", a.max_slope_degrees, a.max_slope_degrees >= 0.0f && a.max_slope_degrees < 90.0f,
         "from 0 up to 90"},
        {"min_region_area", s.min_region_area, s.min_region_area >= 0.0f, "zero or more"},
        {"merge_region_area", s.merge_region_area, s.merge_region_area >= 0.0f, "zero or more"},
    };
    for (const auto& r : rules) {
        // A NaN already fails its comparison, but infinity passes a test such as > 0, so
        // finiteness is tested as well.
        if (!std::isfinite(r.value) || !r.ok)
            return std::string("navigation build setting ") + r.name + " must be " + r.must + ", not " +
                   std::to_string(r.value);
    }
    if (s.max_cells <= 0) return std::string("navigation build setting max_cells must be a positive number");
    return std::nullopt;
}

// Recast wants signed indices; converting checks every one against the vertex count.
std::optional<std::string> read_triangles(const TriangleSoup& soup, std::vector<int>& out) {
    if (soup.indices.size() % 3 != 0)
        return "the static geometry has " + std::to_string(soup.indices.size()) +
               " indices, not a whole number of triangles";
    // Vertices that no triangle uses are checked too, because rcCalcBounds takes in the whole
    // array and one bad point would spoil the grid's bounds.
    for (std::size_t v = 0; v < soup.vertices.size(); ++v) {
        const glm::vec3& p = soup.vertices[v];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "static geometry vertex " + std::to_string(v) + " is not a finite point";
    }
    out.resize(soup.indices.size());
    for (std::size_t i = 0; i < soup.indices.size(); ++i) {
        // The message counts triangles from zero: a bad index at position 7 belongs to triangle 7
        // / 3 = 2.
        if (soup.indices[i] >= soup.vertices.size())
            return "static geometry triangle " + std::to_string(i / 3) + " refers to vertex " +
                   std::to_string(soup.indices[i]) + ", but there are only " + std::to_string(soup.vertices.size()) +
                   " vertices";
        out[i] = static_cast<int>(soup.indices[i]);
    }
    return std::nullopt;
}

rcConfig make_config(const BuildSettings& s, const float* vertices, int vertex_count) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent.max_slope_degrees;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // more able than the real one: a radius of 0.6 with cells of 0.25 gives 2.4, hence 3 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent.max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent.radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxEdgeError;
    // Areas are counted in cells, so they are divided by the square of the cell size: 4 / 0.0625 =
    // 64 cells and 20 / 0.0625 = 320.
    cfg.minRegionArea = static_cast<int>(s.min_region_area / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.merge_region_area / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * kDetailSampleCells;
    cfg.detailSampleMaxError = cfg.ch;
    // Only the lower y bound is changed afterwards. For a lowest point at 0 and cells of 0.1 it
    // becomes (0 - 1 + 0.001) * 0.1 = -0.0999; the floor lies 0.999 cells above that, rounds up to
    // one cell and ends at 0.0001.
    rcCalcBounds(vertices, vertex_count, cfg.bmin, cfg.bmax);
    // Recast rounds a surface up to the next voxel boundary, and float error rounds a surface
    // lying on one up a whole voxel. Voxel boundaries a hair above world multiples of the cell
    // height keep floors at round heights exactly where they are.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f + kGridLift) * cfg.ch;
    return cfg;
}

}  // namespace

const char* to_string(BuildStatus status) {
    switch (status) {
        case BuildStatus::built: return "built";
        case BuildStatus::no_geometry: return "no geometry";
        case BuildStatus::no_walkable_surface: return "no walkable surface";
        case BuildStatus::invalid_input: return "invalid input";
        case BuildStatus::failed: return "failed";
    }
    // The switch has no default, so a compiler can warn about a status left out; this line answers
    // for values outside the enum.
    return "unknown";
}

void NavMesh::DetourDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

NavMesh::NavMesh() : status_(BuildStatus::no_geometry) {}
NavMesh::NavMesh(BuildStatus status, std::string message) : status_(status), message_(std::move(message)) {}
// A moved-from mesh is empty() but keeps its status_ and polygon_count_, since a member-wise move
// clears just the pointers.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

// Settings are checked before the geometry, and a soup without indices is no_geometry even if it
// has vertices. Each later step reads the result of earlier ones, and the first that fails ends
// the build with a status and a message.
NavMesh build_nav_mesh(const TriangleSoup& soup, const BuildSettings& settings) {
    if (auto problem = check_settings(settings)) return NavMesh(BuildStatus::invalid_input, *problem);
    if (soup.indices.empty()) return NavMesh(BuildStatus::no_geometry, "the scene has no static triangles");
    std::vector<int> triangles;
    if (auto problem = read_triangles(soup, triangles)) return NavMesh(BuildStatus::invalid_input, *problem);

    // Vertex 0 exists here: there is at least one index, and read_triangles found every index
    // below the vertex count. The vectors lie end to end, so Recast can read them as x, y, z
    // triples.
    const float* vertices = &soup.vertices[0].x;
    const int vertex_count = static_cast<int>(soup.vertices.size());
    const int triangle_count = static_cast<int>(triangles.size() / 3);
    rcConfig cfg = make_config(settings, vertices, vertex_count);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because two int sizes can overflow: 60000 x 60000 is 3.6
    // billion. The default limit of 4096 x 4096 cells covers 1024 x 1024 units at a cell size of
    // 0.25.
    if (static_cast<std::int64_t>(cfg.width) * cfg.height > settings.max_cells)
        return NavMesh(BuildStatus::invalid_input,
                       "the static geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                           " cells of " + std::to_string(cfg.cs) + " units, more than max_cells; raise cell_size");

    const auto no_surface = [&] {
        return NavMesh(BuildStatus::no_walkable_surface,
                       "the static geometry has no place where an agent of radius " +
                           std::to_string(settings.agent.radius) + " and height " +
                           std::to_string(settings.agent.height) + " can stand");
    };
    const auto failed = [](const char* step) {
        return NavMesh(BuildStatus::failed, std::string("Recast could not ") + step);
    };

    // False turns off Recast's logging and timers, so the return values are the only sign of
    // failure.
    rcContext ctx(false);
    // Triangles start as unwalkable and only those facing up within the slope limit are marked.
    // The others are still rasterised below, which is how walls become obstacles.
    std::vector<unsigned char> areas(triangle_count, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices, vertex_count, triangles.data(), triangle_count,
                            areas.data());
    if (std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) == areas.end()) return no_surface();

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("allocate the voxel grid");
    if (!rcRasterizeTriangles(&ctx, vertices, vertex_count, triangles.data(), areas.data(), triangle_count, *solid,
                              cfg.walkableClimb))
        return failed("rasterise the static geometry");
    // This filter adds walkable marks, on low steps above walkable ground, while the next two take
    // marks away at ledges and under low ceilings. Run after them, it could mark again what they
    // had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open))
        return failed("build the compact heightfield");
    // The later steps read only the compact field, so the voxel grid is freed before they allocate
    // their own data.
    solid.reset();
    // Erosion comes before the regions so that they are cut from the shrunken area, where the
    // agent's centre may be. By default it takes two cells, 0.5 units, off every border.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open)) return failed("erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *open)) return failed("build the distance field");
    // The regions grow from the distance field, so that must be built first. The border size is 0
    // because a solo mesh has no neighbouring tiles.
    if (!rcBuildRegions(&ctx, *open, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("build regions");

    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("trace contours");
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return NavMesh(BuildStatus::failed, "Recast could not build the polygon mesh: a solo mesh holds at most "
                                            "65535 vertices; raise cell_size");
    // Marked triangles can still leave no polygons: a strip narrower than twice the radius erodes
    // away, and small islands are dropped as regions.
    if (polys->npolys == 0) return no_surface();
    // Heights are sampled from the compact field, so `open` must live until this step is done.
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failed("build the height detail");
    // Recast leaves the flags at zero, and Detour's default filter rejects a polygon without
    // flags. They must be set before the polygons are packed.
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The struct only borrows the arrays of polys and detail, which must outlive the packing. Its
    // zeroed fields matter too: tile position and off-mesh connection count stay 0, as
    // check_packed_tile demands when the bytes come back through from_packed.
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent in world units, so these come from the settings and not from cfg,
    // which counts cells: 2.0 here, not 20.
    params.walkableHeight = settings.agent.height;
    params.walkableRadius = settings.agent.radius;
    params.walkableClimb = settings.agent.max_climb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return NavMesh(BuildStatus::failed, "Detour could not pack " + std::to_string(polys->nverts) +
                                                " vertices and " + std::to_string(polys->npolys) +
                                                " polygons into one tile");
    // The bytes move into a vector that copies of the mesh can share; Detour's allocator made the
    // original, so dtFree must release it.
    auto packed = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    dtFree(data);
    return NavMesh::load(std::move(packed), polys->npolys);
}

NavMesh NavMesh::load(std::shared_ptr<const std::vector<unsigned char>> packed, int polygon_count) {
    // Detour owns and frees the bytes it is given, so every mesh gets a copy of its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(packed->size()), DT_ALLOC_PERM));
    NavMesh mesh(BuildStatus::built, "");
    mesh.mesh_.reset(dtAllocNavMesh());
    if (data) std::copy(packed->begin(), packed->end(), data);
    // The tests run in order, so init is reached only when both allocations worked.
    // DT_TILE_FREE_DATA hands `data` to the mesh, which then frees it along with itself.
    if (!data || !mesh.mesh_ ||
        dtStatusFailed(mesh.mesh_->init(data, static_cast<int>(packed->size()), DT_TILE_FREE_DATA))) {
        dtFree(data);  // a mesh that failed to load did not take the data
        return NavMesh(BuildStatus::failed, "Detour could not load the packed mesh");
    }
    mesh.packed_ = std::move(packed);
    mesh.polygon_count_ = polygon_count;
    return mesh;
}

// Bytes from elsewhere are checked here; build_nav_mesh and copy call load directly, with data
// that Detour has just packed or already loaded.
NavMesh NavMesh::from_packed(std::vector<unsigned char> bytes, int polygon_count) {
    if (auto fault = check_packed_tile(bytes)) return NavMesh(BuildStatus::failed, *fault);
    return load(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), polygon_count);
}

// The copy shares the packed bytes but loads a Detour mesh of its own, so either can be destroyed
// first. Without packed bytes it repeats the status and message.
NavMesh NavMesh::copy() const { return packed_ ? load(packed_, polygon_count_) : NavMesh(status_, message_); }

// Inputs match only when the settings, indices and vertices are all equal, in the same order. A
// NaN equals nothing, so input that holds one is built anew on each call. Results without a mesh
// are kept like any other.
NavMesh NavMeshCache::get(const TriangleSoup& soup, const BuildSettings& settings) {
    auto same = [&](const Entry& e) {
        return e.settings == settings && std::equal(e.indices.begin(), e.indices.end(), soup.indices.begin(), soup.indices.end()) &&
               std::equal(e.vertices.begin(), e.vertices.end(), soup.vertices.begin(), soup.vertices.end());
    };
    auto found = std::find_if(entries_.begin(), entries_.end(), same);
    if (found == entries_.end()) {
        ++builds_;
        // The front entry is the least recently used. With capacity 4 and entries A B C D, a hit
        // on B gives A C D B, and a new E then drops A. The empty test lets a capacity of 0 work,
        // holding one entry.
        if (entries_.size() >= capacity_ && !entries_.empty()) entries_.erase(entries_.begin());
        // The soup only views the caller's arrays, so the entry keeps its own copies to compare
        // with later.
        entries_.push_back({{soup.vertices.begin(), soup.vertices.end()},
                            {soup.indices.begin(), soup.indices.end()},
                            settings,
                            build_(soup, settings)});
        found = entries_.end() - 1;
    } else {
        std::rotate(found, found + 1, entries_.end());
        found = entries_.end() - 1;
    }
    // The cache keeps its mesh and gives out a separate one, which stays valid after the entry is
    // dropped.
    return found->mesh.copy();
}

}  // namespace engine::backend::nav
