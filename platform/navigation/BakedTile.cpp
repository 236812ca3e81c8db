/*
 * Checks the raw bytes of a Detour navigation tile before the library uses them. The checks build
 * on each other: the header's counts are bounded first, then the array sizes computed from them
 * must add up to the given size, and only then are arrays copied out and their indices tested.
 * Moving a step ahead of the one it relies on could read outside the buffer. The first failed
 * check refuses the tile.
 */
#include "platform/navigation/BakedTile.h"

#include <DetourNavMesh.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace steppe {

namespace {

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
constexpr uint64_t align4(uint64_t n) {
    return (n + 3) & ~uint64_t(3);
}

// The tile's arrays, in the order and alignment the library lays them out after the header.
struct Layout {
    uint64_t header, verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons;
    uint64_t total() const {
        return header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvTree +
               offMeshCons;
    }
};

// Counts must already be known not to be negative, since the cast would turn a negative one into a
// huge size. Widening before the multiplication keeps large counts from wrapping at 32 bits.
Layout layoutOf(const dtMeshHeader& h) {
    return {align4(sizeof(dtMeshHeader)),
            align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.vertCount)),
            align4(uint64_t(sizeof(dtPoly)) * uint64_t(h.polyCount)),
            align4(uint64_t(sizeof(dtLink)) * uint64_t(h.maxLinkCount)),
            align4(uint64_t(sizeof(dtPolyDetail)) * uint64_t(h.detailMeshCount)),
            align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.detailVertCount)),
            align4(uint64_t(4) * uint64_t(h.detailTriCount)),
            align4(uint64_t(sizeof(dtBVNode)) * uint64_t(h.bvNodeCount)),
            align4(uint64_t(sizeof(dtOffMeshConnection)) * uint64_t(h.offMeshConCount))};
}

// Copies the elements out, so the buffer needs no particular alignment. The caller must already
// know that the range lies inside the buffer.
template <class T>
std::vector<T> arrayAt(const unsigned char* data, uint64_t offset, int count) {
    std::vector<T> out(static_cast<size_t>(count));
    if (count > 0) std::memcpy(out.data(), data + offset, sizeof(T) * size_t(count));
    return out;
}

} // namespace

bool BakedTile::isSound(const unsigned char* data, size_t size, int maxPolys) {
    dtMeshHeader h;
    if (!data || size < sizeof h) return false;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    // Negative counts go first because the checks below subtract counts and the layout casts them
    // to unsigned.
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                      h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (count < 0) return false;
    // A polygon's neighbours are 16-bit indices.
    if (h.polyCount > maxPolys || h.polyCount > 0xffff || h.vertCount > 0xffff ||
        h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase ||
        h.detailMeshCount > h.polyCount)
        return false;
    const Layout layout = layoutOf(h);
    // The match is exact, so trailing bytes are refused as well as a short file. The copies below
    // rely on it.
    if (layout.total() != size) return false;

    // Every index inside its array.
    uint64_t at = layout.header + layout.verts;
    const auto polys = arrayAt<dtPoly>(data, at, h.polyCount);
    // The links are stepped over without being read.
    at += layout.polys + layout.links;
    const auto details = arrayAt<dtPolyDetail>(data, at, h.detailMeshCount);
    at += layout.detailMeshes + layout.detailVerts;
    const auto tris = arrayAt<unsigned char>(data, at, h.detailTriCount * 4);
    at += layout.detailTris;
    const auto nodes = arrayAt<dtBVNode>(data, at, h.bvNodeCount);
    at += layout.bvTree;
    const auto cons = arrayAt<dtOffMeshConnection>(data, at, h.offMeshConCount);

    for (size_t p = 0; p < polys.size(); ++p) {
        const dtPoly& poly = polys[p];
        // An off-mesh connection is a segment with two end points; other polygons need at least a
        // triangle.
        if (poly.vertCount < (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION ? 2 : 3) ||
            poly.vertCount > DT_VERTS_PER_POLYGON)
            return false;
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return false;
            // Zero means no neighbour, and DT_EXT_LINK marks an edge on the tile's border. Other
            // values are a polygon index plus one, so with 10 polygons the value 10 is valid and
            // names index 9.
            const unsigned short nei = poly.neis[v];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
        }
        // Only the ground polygons come before the off-mesh base, and each has its detail mesh.
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        if (int(p) >= h.detailMeshCount) return false;
        const dtPolyDetail& d = details[p];
        // The sums are made in 64 bits, so a base near the 32-bit limit cannot wrap round and
        // pass.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return false;
        // A detail triangle takes four bytes, and only the first three are corners. Corners count
        // the polygon's own vertices first, then its detail vertices: with 4 and 2 of them, 0 to 5
        // are valid.
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(size_t(d.triBase) + size_t(t)) * 4 + size_t(k)] >= poly.vertCount + d.vertCount)
                    return false;
    }
    for (size_t n = 0; n < nodes.size(); ++n) {
        // A leaf holds a polygon index; a negative value is how far to jump ahead when the subtree
        // is skipped. The jump may land just past the last node but no further: at node 7 of 10,
        // -3 is accepted and -4 refused.
        const int i = nodes[n].i;
        if (i >= 0 ? i >= h.polyCount : uint64_t(-int64_t(i)) > nodes.size() - n) return false;
    }
    // The index is tested before it is used to look up the polygon's type.
    for (const dtOffMeshConnection& con : cons)
        if (con.poly >= h.polyCount || polys[con.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return false;
    return true;
}

} // namespace steppe
