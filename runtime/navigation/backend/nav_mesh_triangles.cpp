// A navigation mesh's walkable surface as plain triangles, read from its Detour tiles.
#include "runtime/navigation/backend/nav_mesh.h"

#include <DetourNavMesh.h>

#include "runtime/navigation/backend/detour_vec.h"

namespace engine::backend::nav {

// Appends each tile's shared vertices, then the extra detail vertices of each polygon, and writes
// indices into the combined list.
MeshTriangles mesh_triangles(const NavMesh& mesh) {
    MeshTriangles out;
    const dtNavMesh* detour = mesh.detour();
    if (!detour) return out;
    for (int t = 0; t < detour->getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour->getTile(t);
        // getMaxTiles counts slots, and a slot without a header holds no tile.
        if (!tile || !tile->header) continue;
        // Polygon vertex numbers are local to the tile, so they are offset by what earlier tiles
        // added.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (int v = 0; v < tile->header->vertCount; ++v) out.vertices.push_back(vec(&tile->verts[v * 3]));
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // An off-mesh connection is a link between two points and has no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // Detail vertices past the polygon's own are the tile's detail vertices.
            const auto detail_base = static_cast<std::uint32_t>(out.vertices.size());
            for (int v = 0; v < detail.vertCount; ++v)
                out.vertices.push_back(vec(&tile->detailVerts[(detail.vertBase + static_cast<unsigned>(v)) * 3]));
            for (int i = 0; i < detail.triCount; ++i) {
                // A detail triangle takes four bytes, three corners and then edge flags, so only
                // the first three are read.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(i)) * 4];
                // In a polygon of 4 vertices, corner 2 is its own vertex 2, while corner 5 is its
                // detail vertex 5 - 4 = 1.
                for (int k = 0; k < 3; ++k)
                    out.indices.push_back(tri[k] < poly.vertCount ? base + poly.verts[tri[k]] : detail_base + tri[k] - poly.vertCount);
            }
        }
    }
    return out;
}

}  // namespace engine::backend::nav
