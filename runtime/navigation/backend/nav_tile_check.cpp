// Detour trusts the tile data it is given: every count, index and offset of a packed tile is
// checked here against the data's size before `dtNavMesh` sees the bytes.
#include "runtime/navigation/backend/nav_mesh.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>

namespace engine::backend::nav {
namespace {

constexpr std::int64_t align4(std::int64_t x) { return (x + 3) & ~std::int64_t{3}; }

template <class T> T read_at(const std::vector<unsigned char>& data, std::int64_t offset, std::int64_t index) {
    T value;
    std::memcpy(&value, data.data() + offset + index * static_cast<std::int64_t>(sizeof(T)), sizeof(T));
    return value;
}

// A level lies well inside this; beyond it the squared distances Detour compares overflow.
constexpr float max_coordinate = 1e6f;

bool in_level(float f) { return std::isfinite(f) && std::abs(f) <= max_coordinate; }

bool coordinates(const std::vector<unsigned char>& data, std::int64_t offset, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        if (!in_level(read_at<float>(data, offset, i))) return false;
    return true;
}

}  // namespace

std::optional<std::string> check_packed_tile(const std::vector<unsigned char>& data) {
    const auto size = static_cast<std::int64_t>(data.size());
    if (size < static_cast<std::int64_t>(sizeof(dtMeshHeader))) return "a tile shorter than its header";
    const auto h = read_at<dtMeshHeader>(data, 0, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return std::string("not a Detour tile");
    if (h.x != 0 || h.y != 0 || h.layer != 0) return std::string("a tile out of its place");
    // The game's meshes have no off-mesh connections, so every polygon is ground with its own detail mesh.
    if (h.polyCount <= 0 || h.polyCount > 0xffff || h.vertCount < 3 || h.vertCount > 0xffff ||
        h.detailMeshCount != h.polyCount || h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
        h.bvNodeCount > 2 * h.polyCount || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
        h.maxLinkCount < 0)
        return std::string("tile counts out of range");
    for (float f : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1], h.bmin[2], h.bmax[0],
                    h.bmax[1], h.bmax[2], h.bvQuantFactor})
        if (!in_level(f)) return std::string("a tile header number out of range");

    const std::int64_t verts = align4(sizeof(dtMeshHeader));
    const std::int64_t polys = verts + align4(12 * std::int64_t{h.vertCount});
    const std::int64_t links = polys + align4(sizeof(dtPoly) * std::int64_t{h.polyCount});
    const std::int64_t details = links + align4(sizeof(dtLink) * std::int64_t{h.maxLinkCount});
    const std::int64_t detail_verts = details + align4(sizeof(dtPolyDetail) * std::int64_t{h.detailMeshCount});
    const std::int64_t detail_tris = detail_verts + align4(12 * std::int64_t{h.detailVertCount});
    const std::int64_t bv_nodes = detail_tris + align4(4 * std::int64_t{h.detailTriCount});
    const std::int64_t end = bv_nodes + align4(sizeof(dtBVNode) * std::int64_t{h.bvNodeCount});
    if (end != size) return "tile counts that need " + std::to_string(end) + " bytes in " + std::to_string(size);
    if (!coordinates(data, verts, 3 * std::int64_t{h.vertCount}) || !coordinates(data, detail_verts, 3 * std::int64_t{h.detailVertCount}))
        return std::string("a vertex out of range");

    std::int64_t links_needed = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = read_at<dtPoly>(data, polys, i);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return "polygon " + std::to_string(i) + " is malformed";
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short nei = p.neis[j];
            const bool outward = (nei & DT_EXT_LINK) != 0;
            if (p.verts[j] >= h.vertCount || (!outward && nei > h.polyCount))
                return "polygon " + std::to_string(i) + " points past the tile";
            links_needed += outward ? 3 : 1;  // as Detour's packer counts them
        }
        const auto d = read_at<dtPolyDetail>(data, details, i);
        if (std::int64_t{d.vertBase} + d.vertCount > h.detailVertCount ||
            std::int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return "the detail mesh of polygon " + std::to_string(i) + " points past the tile";
        // Detour finds the point of a polygon closest to a place among the boundary edges of its
        // detail triangles: without one it reads through a null pointer.
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const auto* tri = data.data() + detail_tris + 4 * (std::int64_t{d.triBase} + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount) return "the detail mesh of polygon " + std::to_string(i) + " points past the tile";
                boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!boundary) return "the detail mesh of polygon " + std::to_string(i) + " has no boundary edge";
    }
    if (links_needed != h.maxLinkCount) return std::string("a link count that does not fit the polygons");
    // Walks across polygons (a ray, a path) follow the neighbours: each must be another polygon
    // that has the same edge, the other way round, with this one as its neighbour, or a walk may
    // go round for ever.
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = read_at<dtPoly>(data, polys, i);
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short nei = p.neis[j];
            if (nei == 0 || (nei & DT_EXT_LINK) != 0) continue;
            const int n = nei - 1;
            const auto q = read_at<dtPoly>(data, polys, n);
            const unsigned short a = p.verts[j], b = p.verts[(j + 1) % p.vertCount];
            bool shared = false;
            for (int k = 0; k < q.vertCount && n != i; ++k)
                shared = shared || (q.neis[k] == i + 1 && q.verts[k] == b && q.verts[(k + 1) % q.vertCount] == a);
            if (!shared) return "polygons " + std::to_string(i) + " and " + std::to_string(n) + " do not share the edge between them";
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int index = read_at<dtBVNode>(data, bv_nodes, n).i;
        if (index >= h.polyCount || (index < 0 && std::int64_t{n} - index > h.bvNodeCount))
            return "bounding volume node " + std::to_string(n) + " points past the tile";
    }
    return std::nullopt;
}

}  // namespace engine::backend::nav
