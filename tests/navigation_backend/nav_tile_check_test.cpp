// Packed tiles from outside (the disk cache) are checked before Detour sees them: Detour trusts
// every count and index of a tile, and a wrong one reads or writes past the data.
#include "scenes.h"

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

namespace navtest {
namespace {

using Bytes = std::vector<unsigned char>;

// T sets how many bytes are overwritten, so callers name it when the literal's own type is too
// wide: 60000 as an unsigned short writes two bytes, while as an int it would spill into the next
// vertex index. Nothing checks that offset + sizeof(T) stays inside b.
template <class T> void poke(Bytes& b, std::size_t offset, T value) { std::memcpy(b.data() + offset, &value, sizeof value); }
// Needs at least sizeof(dtMeshHeader) bytes. The section helpers below read the header again on
// each call, so a count poked earlier shifts every offset they return afterwards.
dtMeshHeader header_of(const Bytes& b) {
    dtMeshHeader h;
    std::memcpy(&h, b.data(), sizeof h);
    return h;
}
// Where the tile's sections start, in the order Detour lays them out.
std::size_t polys_at(const Bytes& b) { return ((sizeof(dtMeshHeader) + 3) & ~3u) + 12 * header_of(b).vertCount; }
// The link section is skipped by maxLinkCount, the room reserved for links, not by the number in
// use.
std::size_t details_at(const Bytes& b) {
    const dtMeshHeader h = header_of(b);
    return polys_at(b) + sizeof(dtPoly) * h.polyCount + sizeof(dtLink) * h.maxLinkCount;
}
// A detail vertex is three floats, 12 bytes, and a detail triangle four bytes, so bv_at(b) - 4 *
// detailTriCount is where the detail triangles start.
std::size_t bv_at(const Bytes& b) {
    const dtMeshHeader h = header_of(b);
    return details_at(b) + ((sizeof(dtPolyDetail) * h.detailMeshCount + 3) & ~3u) + 12 * h.detailVertCount +
           4 * h.detailTriCount;
}

TEST(NavTileCheck, ATileWithCountsOrIndicesPastItsDataIsRefusedBeforeDetourSeesIt) {
    const NavMesh built = build_nav_mesh(floor_with_wall().view());
    ASSERT_FALSE(built.empty()) << built.message();
    const Bytes sound = *built.packed();
    // The cases below write into the first tree node and the detail triangles; with either section
    // empty they would hit other bytes or run past the buffer.
    ASSERT_GT(header_of(sound).bvNodeCount, 0);
    ASSERT_GT(header_of(sound).detailTriCount, 0);

    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The value is an int, so poke writes four bytes, the width of the header fields named below.
    const auto field = [](std::size_t offset, int value) { return [=](Bytes& b) { poke(b, offset, value); }; };
    const Case cases[] = {
        {"polyCount 100000", field(offsetof(dtMeshHeader, polyCount), 100000)},
        {"vertCount 100000", field(offsetof(dtMeshHeader, vertCount), 100000)},
        {"detailMeshCount 100000", field(offsetof(dtMeshHeader, detailMeshCount), 100000)},
        {"bvNodeCount 100000", field(offsetof(dtMeshHeader, bvNodeCount), 100000)},
        {"offMeshConCount 1000", field(offsetof(dtMeshHeader, offMeshConCount), 1000)},
        {"maxLinkCount 0", field(offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"a negative detail vertex count", field(offsetof(dtMeshHeader, detailVertCount), -1)},
        {"a detail triangle past its vertices",
         [](Bytes& b) { poke<unsigned char>(b, bv_at(b) - 4 * header_of(b).detailTriCount, 255); }},
        {"a polygon vertex past the vertices", [](Bytes& b) { poke<unsigned short>(b, polys_at(b) + offsetof(dtPoly, verts), 60000); }},
        {"a polygon its own neighbour",
         [](Bytes& b) {
             // Neighbours are stored as polygon index + 1 with 0 for none, so 1 in the first
             // polygon names itself. Each entry is two bytes, and only those already non-zero are
             // changed.
             for (int j = 0; j < DT_VERTS_PER_POLYGON; ++j)
                 if (const auto at = polys_at(b) + offsetof(dtPoly, neis) + 2 * j; b[at] | b[at + 1]) poke<unsigned short>(b, at, 1);
         }},
        {"a polygon neighbour past the polygons", [](Bytes& b) { poke<unsigned short>(b, polys_at(b) + offsetof(dtPoly, neis), 30000); }},
        {"a polygon of 200 vertices", [](Bytes& b) { poke<unsigned char>(b, polys_at(b) + offsetof(dtPoly, vertCount), 200); }},
        {"a detail mesh past the detail triangles",
         [](Bytes& b) { poke<unsigned int>(b, details_at(b) + offsetof(dtPolyDetail, triBase), 1u << 30); }},
        {"a polygon without detail triangles", [](Bytes& b) { poke<unsigned char>(b, details_at(b) + offsetof(dtPolyDetail, triCount), 0); }},
        {"detail triangles without a boundary edge",
         [](Bytes& b) {
             // The fourth byte of a detail triangle holds its edge flags: for t = 2 that is byte
             // 11 of the section.
             for (int t = 0; t < header_of(b).detailTriCount; ++t) b[bv_at(b) - 4 * header_of(b).detailTriCount + 4 * t + 3] = 0;
         }},
        {"a vertex far outside any level", [](Bytes& b) { poke(b, polys_at(b) - 4, 1e30f); }},
        {"a bounding volume node past the polygons", [](Bytes& b) { poke<int>(b, bv_at(b) + offsetof(dtBVNode, i), 1 << 20); }},
        {"a bounding volume escape past the tree", [](Bytes& b) { poke<int>(b, bv_at(b) + offsetof(dtBVNode, i), -(1 << 20)); }},
        {"a vertex that is not a number",
         [](Bytes& b) { poke(b, polys_at(b) - 4, std::numeric_limits<float>::quiet_NaN()); }},
        {"four bytes short", [](Bytes& b) { b.resize(b.size() - 4); }},
        {"only the header", [](Bytes& b) { b.resize(sizeof(dtMeshHeader)); }},
        {"not even a header", [](Bytes& b) { b.resize(10); }},
        {"another magic", field(offsetof(dtMeshHeader, magic), 0)},
    };
    // The undamaged tile has to pass first, or the refusals below would prove nothing about the
    // damage.
    EXPECT_EQ(check_packed_tile(sound), std::nullopt);
    EXPECT_FALSE(NavMesh::from_packed(sound, built.polygon_count()).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so damage never adds up.
        Bytes bytes = sound;
        c.damage(bytes);
        // The count passed stays the sound tile's, so the bytes are the only thing that differs
        // from the accepted call above.
        const NavMesh mesh = NavMesh::from_packed(bytes, built.polygon_count());
        EXPECT_TRUE(mesh.empty());
        EXPECT_EQ(mesh.status(), BuildStatus::failed);
        EXPECT_FALSE(mesh.message().empty());
    }
}

}  // namespace
}  // namespace navtest
