/*
 * Turns the level's static geometry into a tiled Detour mesh, or reads that mesh from a bake file
 * whose hash matches, and walks agents over it with a Detour crowd. Public calls that need the
 * mesh go through ensureBaked, which does work only while the dirty flag is set. A destination
 * request is merely recorded; the next update with running time searches the whole path, feeds the
 * crowd a window of it, steps the crowd and writes positions back to the transforms. Slots index
 * the agent list, while the crowd keeps its own indices, which are void once the crowd is
 * replaced.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/navigation/BakedTile.h"

#include "platform/engine/EngineCounts.h"
#include "platform/engine/World.h"
#include "platform/navigation/BakedTile.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/StaticGeometry.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace steppe {

namespace {

constexpr int kFirstCrowdRoom = 1024; // agents; a crowd that fills up makes room for twice as many
constexpr int kMaxPath = 4096;        // polygons of a whole path
constexpr int kWindow = 128;          // polygons handed to the crowd at once, well inside its corridor limit
constexpr int kRewindowBelow = 32;    // the crowd gets the next stretch when its corridor runs this short
// Corners that straightVerts can hold; longer paths are finished with a straight line to the end,
// both in straightLength and in pathCorners.
constexpr int kMaxStraight = 256;
// Upper bound on the nodes one path search may open. When they run out, Detour hands back the best
// partial path, which shows as a last polygon other than the one asked for.
constexpr int kQueryNodes = 16384;
// Tile side in cells, without the border: at the default cell size of 0.2 a tile covers 64 * 0.2 =
// 12.8 units. It is part of the bake hash, so changing it makes older bakes stale.
constexpr int kTileCells = 64;
// The most tiles a bake may hold: a tile reference keeps 14 bits for them.
constexpr int kMaxBakedTiles = 1 << 14;
// Polygon flag set on walkable ground. The default query filter passes a polygon only if it shares
// a flag with the filter, so polygons left at 0 are never entered.
constexpr unsigned short kWalkable = 1;
// Raised whenever the bake's recipe below changes, so every older bake reads as stale.
constexpr uint32_t kBakeRecipe = 1;
constexpr char kBakeMagic[4] = {'S', 'T', 'N', 'V'};
constexpr int kTileSetMagic = 'M' << 24 | 'S' << 16 | 'E' << 8 | 'T';
constexpr int kTileSetVersion = 1;

// Detour's tile-set form, after our own magic and hash.
struct BakeHeader {
    // The struct is written and read as raw memory, so the order, types and padding of its fields
    // are the file format; a change here calls for a new kBakeRecipe.
    char magic[4] = {};
    uint32_t recipe = 0;
    uint64_t hash = 0;
    int tileSetMagic = 0;
    int tileSetVersion = 0;
    int tiles = 0;
    dtNavMeshParams params{};
};
// Stands before each tile's data; `size` is the number of data bytes that follow it.
struct BakeTileHeader {
    dtTileRef ref = 0;
    int size = 0;
};

// FNV-1a over the bytes of what the mesh is baked from.
class BakeHash {
public:
    // Folds the bytes into the running value, so the order of the add calls matters as much as
    // their content.
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the elements as raw memory, which suits plain numbers; an element type with padding
    // or pointers would give a different hash for equal content.
    template <class T>
    void add(const std::vector<T>& values) {
        add(values.data(), values.size() * sizeof(T));
    }
    uint64_t value = 14695981039346656037ull;
};

// Whatever changes the baked result has to enter here, or an outdated file would still be taken as
// current. The recipe number stands for the constants written into bake and buildTile, which are
// not hashed themselves.
uint64_t bakeHash(const StaticGeometry& geometry, const NavigationSettings& settings) {
    BakeHash h;
    h.add(&kBakeRecipe, sizeof kBakeRecipe);
    const float recipe[] = {settings.cellSize,    settings.cellHeight, settings.agentRadius,
                            settings.agentHeight, settings.agentClimb, settings.agentSlope,
                            float(kTileCells)};
    h.add(recipe, sizeof recipe);
    h.add(geometry.vertices);
    h.add(geometry.triangles);
    return h.value;
}

// Detour objects come from Detour's own allocator, so unique_ptr has to give them back through the
// matching dtFree function instead of delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Ground distance with height ignored, the measure the crowd itself uses when it slows an agent
// near its corridor's end.
float length2D(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// Recast's working data for one tile, freed together.
struct TileScratch {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* mesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // The destructor frees the raw pointers, so a copy would free them twice; copying is therefore
    // ruled out.
    TileScratch() = default;
    TileScratch(const TileScratch&) = delete;
    TileScratch& operator=(const TileScratch&) = delete;
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

} // namespace

// What one slot knows about its agent: its place in the crowd, the transform last written, the
// request still waiting, and the whole path with the window of it the crowd is following. A
// default-constructed state is a free slot.
struct AgentState {
    Ref<NavMeshAgent> agent;
    bool used = false;
    int crowd = -1; // index in the crowd; -1 while off the mesh
    // The transform's change count and position as the last write left them. A different count at
    // the next update means someone else touched the transform.
    uint64_t writtenChange = 0;
    Vec3 writtenPosition;

    // A destination is recorded below but its path is not searched yet. An older path may still be
    // followed meanwhile, so this and hasPath can both be true.
    bool pending = false;
    dtPolyRef requestRef = 0;
    float requestPos[3] = {};

    bool hasPath = false;
    // The path has been walked to its end. hasPath stays true, so the remaining distance can still
    // be measured to the goal.
    bool arrived = false;
    std::vector<dtPolyRef> path;
    float goal[3] = {};
    // Where the taut path enters each polygon of the path, and how far it is from there to the goal.
    std::vector<float> entry;
    // Example: a path 12 long whose polygons are entered after 0, 4 and 9 gives 12, 8 and 3 here.
    std::vector<float> entryToGoal;
    // The crowd's stretch is path[windowStart] up to, but without, path[windowEnd]; windowEnd
    // equal to the path's size means the goal itself is in sight of the crowd.
    int windowStart = 0;
    int windowEnd = 0;
    float windowTail = 0; // from the end of the crowd's stretch to the goal
    float remaining = 0;

    // Path length beyond the crowd's last visible corner, kept while that corner stays.
    bool tailValid = false;
    float tailCorner[3] = {};
    dtPolyRef tailRef = 0;
    float tail = 0;
};

struct NavigationWorld::Impl {
    explicit Impl(World& w) : world(w) {}

    World& world;
    NavigationSettings settings;
    // True from the start, so the first call that needs the mesh bakes it. Set again when the
    // scene or its geometry changes.
    bool dirty = true;
    // Once bake has returned, mesh, query and crowd either all exist or are all null, which is why
    // testing `crowd` alone is enough elsewhere. The query and the crowd point into the mesh, so
    // they are declared after it and destroyed before it.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    std::vector<AgentState> agents;
    // The buffers below are scratch space shared by all agents and by the public path queries;
    // their content lasts only until the next search, and two searches must not run at once.
    std::vector<dtPolyRef> pathBuffer = std::vector<dtPolyRef>(kMaxPath);
    std::vector<float> straightVerts = std::vector<float>(kMaxStraight * 3);
    // Room for the taut path's corners as well as its portal crossings, about two points a
    // polygon, plus start and end.
    std::vector<float> crossingVerts = std::vector<float>((2 * kMaxPath + 2) * 3);
    std::vector<dtPolyRef> crossingRefs = std::vector<dtPolyRef>(2 * kMaxPath + 2);
    std::vector<dtPolyRef> corridorBuffer = std::vector<dtPolyRef>(kWindow);
    int crowdRoom = kFirstCrowdRoom;
    uint64_t meshHash = 0;
    bool fromBake = false;
    bool ignoreBake = false; // a level rebuilt in code never matches its scene's bake
    NavigationWorld::Avoidance avoidance;
    double lastCrowdStep = 0; // µs

    // Keeps the crowd's other avoidance values and replaces three of slot 0, the slot fillParams
    // assigns to every agent. Clamping keeps the numbers within Detour's sampling pattern and
    // within an unsigned char. Without a crowd the wish stays in `avoidance` until finishMesh
    // applies it.
    void applyAvoidance() {
        if (!crowd) return;
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.adaptiveDivs = static_cast<unsigned char>(std::clamp(avoidance.divisions, 1, DT_MAX_PATTERN_DIVS));
        p.adaptiveRings = static_cast<unsigned char>(std::clamp(avoidance.rings, 1, DT_MAX_PATTERN_RINGS));
        p.adaptiveDepth = static_cast<unsigned char>(std::clamp(avoidance.depth, 1, 10));
        crowd->setObstacleAvoidanceParams(0, &p);
    }

    void ensureBaked() {
        if (!dirty) return;
        // Cleared before the bake, so a level without usable ground is not baked again on every
        // call; only a new dirty mark brings another try.
        dirty = false;
        bake();
        for (AgentState& s : agents)
            if (s.used) {
                // Paths hold polygon references of the old mesh, and the crowd index belongs to a
                // crowd that bake has already freed. The index is therefore dropped by hand, since
                // unplace would remove a stranger from the new crowd.
                clearPath(s);
                s.crowd = -1;
                place(s, currentPosition(s));
            }
    }

    // ---- baking ---------------------------------------------------------------------------------------

    void bake() {
        // The crowd and the query refer to the mesh, so they go first.
        crowd.reset();
        query.reset();
        mesh.reset();
        fromBake = false;
        StaticGeometry geometry = StaticGeometry::collect(world);
        // With no static geometry there is no mesh and no crowd: agents stay off the mesh and
        // hasMesh answers false.
        if (geometry.empty()) return;
        meshHash = bakeHash(geometry, settings);
        std::filesystem::path file = NavigationWorld::bakeFile(world.sceneFile());
        // With an error_code the file test answers false on a failure instead of throwing.
        std::error_code error;
        if (!ignoreBake && !file.empty() && std::filesystem::is_regular_file(file, error)) {
            const BakeRead read = readBake(file, meshHash);
            if (read == BakeRead::Read) {
                // The return holds even if finishMesh fails: fromBake is then false and the level
                // has no mesh, rather than a fresh one.
                fromBake = finishMesh();
                return;
            }
            world.log().info("warning: navigation mesh: " + file.filename().string() +
                             (read == BakeRead::Stale
                                  ? " was baked from other static geometry or settings"
                                  : " is damaged (a count, size or index outside the file)") +
                             "; built afresh (levelgen bakes it again)");
        }

        rcConfig base{};
        base.cs = settings.cellSize;
        base.ch = settings.cellHeight;
        base.walkableSlopeAngle = settings.agentSlope;
        // Agent sizes become whole cells, rounded towards caution: height and radius up, climb
        // down. The defaults give ceil(1.8 / 0.1) = 18, floor(0.4 / 0.1) = 4 and ceil(0.4 / 0.2) =
        // 2 cells.
        base.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / base.ch));
        base.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / base.ch));
        base.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / base.cs));
        base.maxEdgeLen = static_cast<int>(12.0f / base.cs);
        base.maxSimplificationError = 1.3f;
        // Both areas count cells: regions under 64 cells are dropped if they stand alone, and
        // regions under 400 cells are merged into a neighbour where possible.
        base.minRegionArea = 8 * 8;
        base.mergeRegionArea = 20 * 20;
        base.maxVertsPerPoly = 6;
        base.tileSize = kTileCells;
        // Extra cells around the tile, so that erosion by the radius and the regions near a tile
        // edge see the neighbouring ground. With a radius of 2 the border is 5, and the grid
        // becomes 64 + 2 * 5 = 74 cells a side.
        base.borderSize = base.walkableRadius + 3;
        base.width = base.height = base.tileSize + base.borderSize * 2;
        base.detailSampleDist = 6.0f * base.cs;
        base.detailSampleMaxError = 1.0f * base.ch;

        const float tileWorld = kTileCells * base.cs;
        // The added height leaves room for the agent to stand on the highest ground; the unit
        // below keeps the lowest ground off the edge of the height range.
        float bmin[3] = {geometry.boundsMin.x, geometry.boundsMin.y - 1.0f, geometry.boundsMin.z};
        float bmax[3] = {geometry.boundsMax.x, geometry.boundsMax.y + settings.agentHeight + 1.0f,
                         geometry.boundsMax.z};
        // At least one tile each way, so geometry with no extent along an axis still gets a grid.
        int tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
        int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
        // Finds the smallest power of two that holds all tiles: 5 x 3 = 15 tiles need 4 bits.
        int tileBits = 0;
        while ((1 << tileBits) < tilesX * tilesZ)
            ++tileBits;
        if (1 << tileBits > kMaxBakedTiles) {
            world.log().error("navigation mesh: the static geometry is too large to bake (" +
                              std::to_string(tilesX) + " x " + std::to_string(tilesZ) + " tiles)");
            return;
        }

        dtNavMeshParams params{};
        dtVcopy(params.orig, bmin);
        params.tileWidth = params.tileHeight = tileWorld;
        params.maxTiles = tilesX * tilesZ;
        // Tile and polygon numbers share 22 bits of a reference, so more tiles leave fewer
        // polygons for each: 4 tile bits allow 2^18 polygons a tile, the full 14 bits only 2^8 =
        // 256. In a 32-bit reference the other 10 bits are the least Detour accepts for its salt.
        params.maxPolys = 1 << (22 - tileBits);
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(&params))) {
            world.log().error("navigation mesh: could not be set up");
            mesh.reset();
            return;
        }

        // Area 0 means not walkable. rcMarkWalkableTriangles raises the triangles within the slope
        // limit; steeper ones keep 0 but are still rasterised, so they block and cover ground.
        std::vector<unsigned char> areas(geometry.triangleCount(), 0);
        // False turns off Recast's logging and timing.
        rcContext context(false);
        rcMarkWalkableTriangles(&context, base.walkableSlopeAngle, geometry.vertices.data(),
                                geometry.vertexCount(), geometry.triangles.data(), geometry.triangleCount(),
                                areas.data());
        // Each triangle's extent across the ground, so a tile rasterises only what reaches it.
        std::vector<float> extent(geometry.triangleCount() * 4);
        for (int t = 0; t < geometry.triangleCount(); ++t) {
            const float* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = &geometry.vertices[3 * geometry.triangles[3 * t + k]];
            // Four numbers a triangle: least x, greatest x, least z, greatest z.
            extent[4 * t + 0] = std::min({v[0][0], v[1][0], v[2][0]});
            extent[4 * t + 1] = std::max({v[0][0], v[1][0], v[2][0]});
            extent[4 * t + 2] = std::min({v[0][2], v[1][2], v[2][2]});
            extent[4 * t + 3] = std::max({v[0][2], v[1][2], v[2][2]});
        }

        std::vector<int> tileTriangles;
        std::vector<unsigned char> tileAreas;
        int tiles = 0;
        for (int tz = 0; tz < tilesZ; ++tz)
            for (int tx = 0; tx < tilesX; ++tx) {
                rcConfig cfg = base;
                // The box is the tile plus its border on every side, and must match cfg.width and
                // cfg.height. With the defaults it reaches 5 * 0.2 = 1 unit beyond the tile,
                // making 14.8 units or 74 cells.
                cfg.bmin[0] = bmin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
                cfg.bmin[1] = bmin[1];
                cfg.bmin[2] = bmin[2] + tz * tileWorld - cfg.borderSize * cfg.cs;
                cfg.bmax[0] = bmin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
                cfg.bmax[1] = bmax[1];
                cfg.bmax[2] = bmin[2] + (tz + 1) * tileWorld + cfg.borderSize * cfg.cs;
                tileTriangles.clear();
                tileAreas.clear();
                // A triangle that reaches into several boxes goes into each of them, so
                // neighbouring tiles see the same ground along their shared edge.
                for (int t = 0; t < geometry.triangleCount(); ++t) {
                    if (extent[4 * t + 1] < cfg.bmin[0] || extent[4 * t] > cfg.bmax[0] ||
                        extent[4 * t + 3] < cfg.bmin[2] || extent[4 * t + 2] > cfg.bmax[2])
                        continue;
                    // Only the index triples are copied; they go on pointing into the geometry's
                    // full vertex list. tileAreas gains one entry for each triple, and buildTile
                    // takes its triangle count from it.
                    tileTriangles.insert(tileTriangles.end(), &geometry.triangles[3 * t],
                                         &geometry.triangles[3 * t + 3]);
                    tileAreas.push_back(areas[t]);
                }
                if (tileAreas.empty()) continue;
                // False also covers a tile on which nothing is walkable, so a failed tile merely
                // leaves a hole in the mesh and the bake goes on.
                if (buildTile(context, cfg, tx, tz, geometry, tileTriangles, tileAreas)) ++tiles;
            }
        // A mesh without a single tile is dropped, so writeBake has nothing to write and the crowd
        // stays null.
        if (tiles == 0) {
            mesh.reset();
            return;
        }
        finishMesh();
    }

    // The path search and the crowd on the mesh standing now.
    bool finishMesh() {
        // Called with the mesh complete, whether built or read. On failure all three objects are
        // dropped together, so no caller meets a mesh without its query and crowd.
        query.reset(dtAllocNavMeshQuery());
        crowd.reset(dtAllocCrowd());
        // ensureBaked is about to place these agents. Sizing the crowd for them now spares it from
        // growing halfway through: 1500 used slots turn 1024 into 2048.
        int waiting =
            int(std::count_if(agents.begin(), agents.end(), [](const AgentState& s) { return s.used; }));
        crowdRoom = kFirstCrowdRoom;
        while (crowdRoom < waiting)
            crowdRoom *= 2;
        if (dtStatusFailed(query->init(mesh.get(), kQueryNodes)) ||
            !crowd->init(crowdRoom, std::max(1.0f, settings.agentRadius * 2), mesh.get())) {
            world.log().error("navigation mesh: could not set up the path search or the crowd");
            crowd.reset();
            query.reset();
            mesh.reset();
            return false;
        }
        // A new crowd starts with the library's own avoidance values, so the chosen ones have to
        // be set again.
        applyAvoidance();
        return true;
    }

    // Stale means the header names another recipe, hash or kind of file; Damaged means the file is
    // too short or its contents do not add up. Both lead bake to build afresh and differ only in
    // the warning.
    enum class BakeRead { Read, Stale, Damaged };

    // The tiles of a bake made from geometry and settings of this hash; with no mesh when it is stale or
    // damaged. Every tile is checked whole before the library sees it.
    BakeRead readBake(const std::filesystem::path& file, uint64_t hash) {
        // In one read: a byte at a time was most of what loading a level's mesh cost.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        std::vector<char> bytes;
        // Opened at its end, the stream's position is the file's size. A file that cannot be
        // opened or is empty leaves `bytes` empty, which the size test below reports as Damaged.
        if (std::streamoff size = in ? std::streamoff(in.tellg()) : -1; size > 0) {
            bytes.resize(size_t(size));
            in.seekg(0);
            in.read(bytes.data(), size);
            // Cut down to what was really read, so the later bounds checks hold even after a short
            // read.
            bytes.resize(size_t(in.gcount()));
        }
        BakeHeader header;
        if (bytes.size() < sizeof header) return BakeRead::Damaged;
        // Copied out rather than cast, because a position in a char buffer need not be aligned for
        // the struct. The tile headers are read the same way.
        std::memcpy(&header, bytes.data(), sizeof header);
        if (std::memcmp(header.magic, kBakeMagic, 4) != 0 || header.recipe != kBakeRecipe ||
            header.hash != hash)
            return BakeRead::Stale;
        // A tile set no level can have (the library would reserve all of it before reading a tile).
        if (header.tileSetMagic != kTileSetMagic || header.tileSetVersion != kTileSetVersion ||
            header.tiles <= 0 || header.tiles > header.params.maxTiles ||
            header.params.maxTiles > kMaxBakedTiles || header.params.maxPolys <= 0 ||
            header.params.maxPolys > 1 << 22)
            return BakeRead::Damaged;
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(&header.params))) {
            mesh.reset();
            return BakeRead::Damaged;
        }
        // `at` never passes bytes.size(), because each step is checked before it is taken; the
        // unsigned subtractions below therefore cannot wrap around.
        size_t at = sizeof header;
        for (int i = 0; i < header.tiles; ++i) {
            BakeTileHeader tile;
            // Each break leads to the end of the function, where the half-filled mesh is dropped
            // and the file reported as Damaged.
            if (bytes.size() - at < sizeof tile) break;
            std::memcpy(&tile, bytes.data() + at, sizeof tile);
            at += sizeof tile;
            if (tile.size <= 0 || bytes.size() - at < size_t(tile.size)) break;
            const auto* bytesAt = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            if (!BakedTile::isSound(bytesAt, size_t(tile.size), header.params.maxPolys)) break;
            // The mesh takes over this block through DT_TILE_FREE_DATA and frees it with dtFree,
            // so it has to come from dtAlloc. If addTile refuses it, it still belongs to this
            // function.
            auto* data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
            std::memcpy(data, bytes.data() + at, size_t(tile.size));
            at += size_t(tile.size);
            // In the order they were baked, so every polygon gets the reference the build gave it.
            if (dtStatusFailed(mesh->addTile(data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                break;
            }
            // Success needs the last announced tile to end exactly at the end of the file;
            // leftover bytes count as damage.
            if (i + 1 == header.tiles && at == bytes.size()) return BakeRead::Read;
        }
        // bake goes on to build a mesh of its own, so nothing of the rejected file may remain.
        mesh.reset();
        return BakeRead::Damaged;
    }

    // Mirrors readBake: a header, then each tile's small header and its data. The hash is the one
    // taken when the present mesh was baked, not one of the geometry as it stands now.
    bool writeBake(const std::filesystem::path& file) const {
        if (!mesh) return false;
        const dtNavMesh& m = *mesh;
        BakeHeader header;
        std::memcpy(header.magic, kBakeMagic, 4);
        header.recipe = kBakeRecipe;
        header.hash = meshHash;
        header.tileSetMagic = kTileSetMagic;
        header.tileSetVersion = kTileSetVersion;
        header.params = *m.getParams();
        // The header goes out first, so the tiles are counted in a pass of their own. The test has
        // to agree with the one in the writing loop, or readBake would find the wrong number of
        // tiles.
        for (int i = 0; i < m.getMaxTiles(); ++i)
            if (const dtMeshTile* tile = m.getTile(i); tile->header && tile->dataSize > 0) ++header.tiles;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        // Slots are visited in ascending order, and readBake adds the tiles in the order they
        // appear in the file.
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* tile = m.getTile(i);
            if (!tile->header || tile->dataSize <= 0) continue;
            BakeTileHeader t;
            t.ref = m.getTileRef(tile);
            t.size = tile->dataSize;
            out.write(reinterpret_cast<const char*>(&t), sizeof t);
            out.write(reinterpret_cast<const char*>(tile->data), tile->dataSize);
        }
        // False if the file could not be opened or a write was seen to fail.
        return bool(out);
    }

    // Runs Recast's steps for one tile and adds the result to the mesh. `tris` and `areas` hold
    // the triangles that touch the tile's box. False means the tile added nothing, whether a step
    // failed or there was no walkable ground.
    bool buildTile(rcContext& context, const rcConfig& cfg, int tx, int tz, const StaticGeometry& geometry,
                   const std::vector<int>& tris, const std::vector<unsigned char>& areas) {
        TileScratch s;
        const int triCount = static_cast<int>(areas.size());
        if (!rcCreateHeightfield(&context, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                 cfg.ch) ||
            !rcRasterizeTriangles(&context, geometry.vertices.data(), geometry.vertexCount(), tris.data(),
                                  areas.data(), triCount, *s.solid, cfg.walkableClimb))
            return false;
        // The order counts. First low obstacles within the climb height become walkable, so kerbs
        // and steps are kept; then spans beside too deep a drop are taken out, and last those
        // without headroom for the agent.
        rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *s.solid);
        rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
        rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *s.solid);
        // Each step works on the result of the one before, and || stops at the first failure.
        // Erosion has to come before the regions, so that polygons keep the agent's radius away
        // from walls; a path can then treat the agent as a point.
        if (!rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *s.solid,
                                       *s.compact) ||
            !rcErodeWalkableArea(&context, cfg.walkableRadius, *s.compact) ||
            !rcBuildDistanceField(&context, *s.compact) ||
            !rcBuildRegions(&context, *s.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
            !rcBuildContours(&context, *s.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.contours) ||
            !rcBuildPolyMesh(&context, *s.contours, cfg.maxVertsPerPoly, *s.mesh) ||
            !rcBuildPolyMeshDetail(&context, *s.mesh, *s.compact, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *s.detail))
            return false;
        if (s.mesh->npolys == 0) return false;
        // Turns Recast's area numbers into the flag the query filter tests; polygons of another
        // area get 0 and are closed to path searches.
        for (int i = 0; i < s.mesh->npolys; ++i)
            s.mesh->flags[i] = s.mesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;

        dtNavMeshCreateParams p{};
        p.verts = s.mesh->verts;
        p.vertCount = s.mesh->nverts;
        p.polys = s.mesh->polys;
        p.polyAreas = s.mesh->areas;
        p.polyFlags = s.mesh->flags;
        p.polyCount = s.mesh->npolys;
        p.nvp = s.mesh->nvp;
        p.detailMeshes = s.detail->meshes;
        p.detailVerts = s.detail->verts;
        p.detailVertsCount = s.detail->nverts;
        p.detailTris = s.detail->tris;
        p.detailTriCount = s.detail->ntris;
        // Here the agent's sizes are in world units, unlike the cell counts in cfg.
        p.walkableHeight = settings.agentHeight;
        p.walkableRadius = settings.agentRadius;
        p.walkableClimb = settings.agentClimb;
        p.tileX = tx;
        // Detour calls the second grid axis y; on the ground it is z.
        p.tileY = tz;
        p.tileLayer = 0;
        dtVcopy(p.bmin, s.mesh->bmin);
        dtVcopy(p.bmax, s.mesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return false;
        // On success the mesh owns `data` and frees it with the tile; on failure it still has to
        // be freed here.
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return false;
        }
        return true;
    }

    // ---- agents ---------------------------------------------------------------------------------------

    Vec3 currentPosition(const AgentState& s) const {
        // Mesh positions lie on the ground, while the transform sits baseOffset above them;
        // writeTransform adds the offset back. An agent object that is gone yields the zero
        // vector.
        NavMeshAgent* a = s.agent.get();
        return a ? a->transform().position() - Vec3(0, a->baseOffset, 0) : Vec3();
    }

    // Finds the closest polygon within a box reaching halfExtents to each side. Detour reports
    // success even when the box is empty, so `ref` is tested too; `nearest` may be used only after
    // true.
    bool nearestPoly(Vec3 point, Vec3 halfExtents, dtPolyRef& ref, float* nearest) const {
        ref = 0;
        if (!query) return false;
        const float center[3] = {point.x, point.y, point.z};
        const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        return dtStatusSucceed(query->findNearestPoly(center, ext, &filter, &ref, nearest)) && ref != 0;
    }

    // How far from the mesh an agent may be and still be set down on it. Radius 0.4 and height 1.8
    // give 1 across and 2 up and down; a radius of 0.8 gives 1.6 across.
    Vec3 placementExtents(const NavMeshAgent& a) const {
        float across = std::max(1.0f, a.radius * 2);
        return {across, std::max(2.0f, a.height), across};
    }

    // Parameters for a newly added crowd agent. steer refreshes the sizes, the acceleration and
    // the speed every running frame, but the separation weight and the flags are set only here.
    void fillParams(const NavMeshAgent& a, dtCrowdAgentParams& p) const {
        p.radius = a.radius;
        p.height = a.height;
        p.maxAcceleration = a.acceleration;
        p.maxSpeed = a.speed;
        // Both ranges grow with the agent: a radius of 0.4 looks for neighbours within 4.8 and for
        // path shortcuts within 12.
        p.collisionQueryRange = a.radius * 12;
        p.pathOptimizationRange = a.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        p.userData = nullptr;
    }

    // Puts the agent into the crowd at the mesh point nearest `position`, and its transform there.
    bool place(AgentState& s, Vec3 position) {
        // Callers make sure that s.crowd is -1 beforehand. On false it is still -1 and the
        // transform has not been touched.
        NavMeshAgent* a = s.agent.get();
        if (!a || !crowd) return false;
        dtPolyRef ref;
        float nearest[3];
        if (!nearestPoly(position, placementExtents(*a), ref, nearest)) return false;
        dtCrowdAgentParams params{};
        fillParams(*a, params);
        s.crowd = crowd->addAgent(nearest, &params);
        // addAgent gives a negative index when the crowd is full. growCrowd moves the agents
        // already placed; this one has index -1, is passed over there, and is added here at the
        // second try.
        if (s.crowd < 0 && growCrowd()) s.crowd = crowd->addAgent(nearest, &params);
        if (s.crowd < 0) {
            world.log().error("navigation: no room for another agent in the crowd; it stands still");
            return false;
        }
        writeTransform(s, *a, toVec(nearest));
        return true;
    }

    // A crowd's room is fixed when it is made: a crowd twice as large takes every agent where it stands,
    // each going on to where it was going.
    bool growCrowd() {
        // Set up completely before it replaces the old crowd, so a failure leaves everybody where
        // they were.
        std::unique_ptr<dtCrowd, CrowdDeleter> larger(dtAllocCrowd());
        if (!larger || !larger->init(crowdRoom * 2, std::max(1.0f, settings.agentRadius * 2), mesh.get()))
            return false;
        crowdRoom *= 2;
        crowd = std::move(larger);
        applyAvoidance();
        for (AgentState& s : agents)
            if (s.used && s.crowd >= 0) {
                // The old crowd is gone with its indices. Without this reset, follow would remove
                // whichever agent has that number in the new crowd.
                s.crowd = -1;
                // follow calls place, but the new crowd has room for everyone moved, so it does
                // not grow again. Agents on their way get a fresh path search, since the new crowd
                // knows no targets.
                follow(s, currentPosition(s));
            }
        return true;
    }

    void unplace(AgentState& s) {
        if (s.crowd >= 0 && crowd) crowd->removeAgent(s.crowd);
        s.crowd = -1;
    }

    void writeTransform(AgentState& s, NavMeshAgent& a, Vec3 meshPosition) {
        Transform& t = a.transform();
        t.setPosition(meshPosition + Vec3(0, a.baseOffset, 0));
        // Read back after setting, because update compares against what the transform itself
        // reports.
        s.writtenPosition = t.position();
        s.writtenChange = t.changeCount();
    }

    // Forgets path and request on our side only. The crowd agent keeps its target and speed until
    // stopInPlace is called or it is removed.
    void clearPath(AgentState& s) {
        s.pending = false;
        s.hasPath = false;
        s.arrived = false;
        s.path.clear();
        s.remaining = 0;
        s.windowTail = 0;
        s.tailValid = false;
    }

    void stopInPlace(AgentState& s) {
        if (s.crowd < 0) return;
        // Dropping the target alone would let the agent brake over several frames; zeroing the
        // actual, planned and desired velocities halts it at once.
        crowd->resetMoveTarget(s.crowd);
        dtCrowdAgent* ag = crowd->getEditableAgent(s.crowd);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    // Moves the agent to where its transform was put, keeping where it was going.
    void follow(AgentState& s, Vec3 position) {
        // Worked out before anything is changed, since the lines below overwrite the flags. An
        // agent that has arrived is not going anywhere and stays where it was put.
        bool going = (s.hasPath && !s.arrived) || s.pending;
        unplace(s);
        if (!place(s, position)) {
            clearPath(s);
            return;
        }
        // The newly added crowd agent has no corridor, so the path is searched again to the
        // recorded request, which is still valid on the same mesh.
        if (going) s.pending = true;
        s.hasPath = false;
        s.path.clear();
    }

    // Length of the taut line through the given polygons. If no line can be found, the direct
    // distance stands in, so the caller always has a number.
    float straightLength(const float* from, const float* to, const dtPolyRef* polys, int count) {
        int n = 0;
        dtStatus status = query->findStraightPath(from, to, polys, count, straightVerts.data(), nullptr,
                                                  nullptr, &n, kMaxStraight, 0);
        if (dtStatusFailed(status) || n == 0) return dtVdist(from, to);
        float total = dtVdist(from, straightVerts.data());
        for (int i = 1; i < n; ++i)
            total += dtVdist(&straightVerts[3 * (i - 1)], &straightVerts[3 * i]);
        // A path with more corners than the buffer holds: the rest as the crow flies.
        if (status & DT_BUFFER_TOO_SMALL) total += dtVdist(&straightVerts[3 * (n - 1)], to);
        return total;
    }

    // Hands the crowd the stretch of the path from `from`, after `prefix` polygons of its own corridor.
    void setWindow(AgentState& s, dtCrowdAgent* ag, int from, const dtPolyRef* prefix, int prefixCount) {
        // Example: a path of 300 polygons first yields 0 to 128, with entryToGoal[127] as the
        // tail. Fed again from polygon 100 after a prefix of 3, it ends at 100 + 128 - 3 = 225, so
        // the corridor again holds 128 polygons.
        const int n = static_cast<int>(s.path.size());
        const int end = std::min(n, from + kWindow - prefixCount);
        // `prefix` may point into the crowd's own corridor, which setCorridor overwrites; it is
        // therefore copied to the buffer first.
        std::copy(prefix, prefix + prefixCount, corridorBuffer.begin());
        std::copy(s.path.begin() + from, s.path.begin() + end, corridorBuffer.begin() + prefixCount);
        // An intermediate end on the taut path, so the crowd's stretch plus the rest is the whole path's
        // length.
        float target[3];
        if (end == n)
            dtVcopy(target, s.goal);
        else
            dtVcopy(target, &s.entry[3 * (end - 1)]);
        ag->corridor.setCorridor(target, corridorBuffer.data(), prefixCount + end - from);
        // Puts the crowd agent straight into the state of having a valid target. Asking through
        // the crowd's own move request would queue a search of its own and ignore the path found
        // here.
        ag->targetRef = s.path[end - 1];
        dtVcopy(ag->targetPos, target);
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplanTime = 0;
        ag->partial = false;
        s.windowStart = from;
        s.windowEnd = end;
        s.windowTail = end == n ? 0 : s.entryToGoal[end - 1];
        // The cached tail was measured to the previous window's target.
        s.tailValid = false;
    }

    void searchPath(AgentState& s) {
        // Cleared before the search, so a request without a path is tried once and not every
        // frame.
        s.pending = false;
        s.hasPath = false;
        s.arrived = false;
        s.path.clear();
        if (s.crowd < 0) return;
        dtCrowdAgent* ag = crowd->getEditableAgent(s.crowd);
        // The search starts at the polygon the crowd has the agent on, which keeps the path joined
        // to its corridor.
        dtPolyRef start = ag->corridor.getFirstPoly();
        int n = 0;
        if (!start ||
            dtStatusFailed(query->findPath(start, s.requestRef, ag->npos, s.requestPos, &filter,
                                           pathBuffer.data(), &n, kMaxPath)) ||
            n == 0) {
            stopInPlace(s);
            return;
        }
        s.path.assign(pathBuffer.begin(), pathBuffer.begin() + n);
        // Short of an unreachable point the path ends as near to it as the mesh allows.
        if (s.path.back() == s.requestRef)
            dtVcopy(s.goal, s.requestPos);
        else
            query->closestPointOnPoly(s.path.back(), s.requestPos, s.goal, nullptr);
        // Has to run before setWindow, which takes its intermediate target and tail length from
        // the entries filled here.
        s.remaining = mapCrossings(s, ag->npos);
        setWindow(s, ag, 0, nullptr, 0);
        s.hasPath = true;
    }

    // Fills the path's entry points and their distances to the goal; returns the whole length.
    float mapCrossings(AgentState& s, const float* start) {
        const int n = static_cast<int>(s.path.size());
        s.entry.assign(3 * n, 0);
        s.entryToGoal.assign(n, 0);
        int count = 0;
        // With all crossings asked for, the line gets a point at each polygon edge it passes as
        // well as at its corners, together with the polygon entered there.
        dtStatus status = query->findStraightPath(
            start, s.goal, s.path.data(), n, crossingVerts.data(), nullptr, crossingRefs.data(), &count,
            static_cast<int>(crossingRefs.size()), DT_STRAIGHTPATH_ALL_CROSSINGS);
        // -1 marks a polygon the line has not been seen to enter.
        std::vector<float> fromStart(n, -1);
        float travelled = 0;
        int poly = 0;
        for (int i = 0; dtStatusSucceed(status) && i < count; ++i) {
            if (i > 0) travelled += dtVdist(&crossingVerts[3 * (i - 1)], &crossingVerts[3 * i]);
            // Searches forward only, since the line meets the polygons in path order. For a point
            // whose polygon is not found ahead, such as the final one, `poly` stays put, but its
            // distance has already been added to `travelled`.
            int at = poly;
            while (at < n && s.path[at] != crossingRefs[i])
                ++at;
            // Several points can lie in one polygon; the first is where it is entered, so later
            // ones are passed over.
            if (at == n || fromStart[at] >= 0) continue;
            poly = at;
            dtVcopy(&s.entry[3 * at], &crossingVerts[3 * i]);
            fromStart[at] = travelled;
        }
        const float total = dtStatusSucceed(status) && count > 0 ? travelled : dtVdist(start, s.goal);
        for (int i = 0; i < n; ++i) {
            if (fromStart[i] < 0) { // not crossed on the taut line: the polygon's nearest point stands in
                query->closestPointOnPoly(s.path[i], s.goal, &s.entry[3 * i], nullptr);
                s.entryToGoal[i] = dtVdist(&s.entry[3 * i], s.goal);
            } else {
                s.entryToGoal[i] = total - fromStart[i];
            }
        }
        return total;
    }

    // Keeps the crowd's corridor fed from the whole path, keeping any shortcut the crowd took at its start.
    void advanceWindow(AgentState& s, dtCrowdAgent* ag) {
        const dtPolyRef* corridor = ag->corridor.getPath();
        const int count = ag->corridor.getPathCount();
        // Looks for the first corridor polygon that lies in the present window. The corridor
        // polygons before it are the crowd's own detour or shortcut and are kept as the prefix, so
        // the agent is not pulled back onto the old start.
        for (int j = 0; j < count; ++j)
            for (int i = s.windowStart; i < s.windowEnd; ++i)
                if (s.path[i] == corridor[j]) {
                    setWindow(s, ag, i, corridor, j);
                    return;
                }
        s.pending = true; // the crowd strayed off the path: search again from where it stands
    }

    // Adds up three parts: through the corners the crowd sees, from the last of them to the
    // corridor's end, and from there to the goal. The crowd sees only a few corners ahead, hence
    // the middle part.
    float remainingAlong(AgentState& s, const dtCrowdAgent* ag) {
        const int n = ag->ncorners;
        if (n == 0) return dtVdist(ag->npos, ag->targetPos) + s.windowTail;
        float total = dtVdist(ag->npos, ag->cornerVerts);
        for (int i = 1; i < n; ++i)
            total += dtVdist(&ag->cornerVerts[3 * (i - 1)], &ag->cornerVerts[3 * i]);
        // A last corner marked as the end is already the corridor's target, so there is no middle
        // part.
        if (!(ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
            const float* last = &ag->cornerVerts[3 * (n - 1)];
            dtPolyRef ref = ag->cornerPolys[n - 1];
            // Finding the middle part takes a straight-path query, so it is kept until the last
            // visible corner changes; walking towards an unchanged corner costs only the sums
            // above.
            if (!s.tailValid || ref != s.tailRef ||
                std::memcmp(last, s.tailCorner, sizeof s.tailCorner) != 0) {
                const dtPolyRef* corridor = ag->corridor.getPath();
                const int count = ag->corridor.getPathCount();
                // The query needs the corridor from the corner's polygon onwards. If that polygon
                // is not in the corridor, the whole corridor is used.
                int k = 0;
                while (k < count && corridor[k] != ref)
                    ++k;
                if (k == count) k = 0;
                s.tail = straightLength(last, ag->corridor.getTarget(), corridor + k, count - k);
                s.tailRef = ref;
                dtVcopy(s.tailCorner, last);
                s.tailValid = true;
            }
            total += s.tail;
        }
        return total + s.windowTail;
    }

    // Sets this frame's speed limit: stopped, braking to halt at the stopping distance, and undoing the
    // crowd's own slowing near the end of its corridor so the agent's acceleration alone decides the braking.
    void steer(AgentState& s, NavMeshAgent& a, dtCrowdAgent* ag) {
        // A reference to the crowd's live parameters, so values changed on the component take
        // effect in the crowd step that follows.
        dtCrowdAgentParams& p = ag->params;
        p.radius = a.radius;
        p.height = a.height;
        p.maxAcceleration = a.acceleration;
        p.collisionQueryRange = a.radius * 12;
        p.pathOptimizationRange = a.radius * 30;
        float limit = a.isStopped() ? 0.0f : a.speed;
        // In an earlier window the corridor's end is only a waypoint, where braking would be
        // wrong.
        if (limit > 0 && s.hasPath && !s.arrived && s.windowEnd == static_cast<int>(s.path.size())) {
            // The greatest speed from which the agent can still stop in the distance left, v =
            // sqrt(2 * a * d): acceleration 8 with 1 left before the stopping distance allows 4.
            // Inside the stopping distance it is 0.
            if (a.autoBraking)
                limit = std::min(
                    limit, std::sqrt(2 * a.acceleration * std::max(0.0f, s.remaining - a.stoppingDistance)));
            if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                // Within two radii of the end the crowd scales speed by distance over slowRadius;
                // the inverse factor cancels that. Radius 0.4 at 0.2 from the end: the crowd takes
                // a quarter, so the limit is multiplied by 0.8 / 0.2 = 4. The cap of 20 keeps the
                // factor bounded close to the goal.
                float slowRadius = a.radius * 2;
                float toEnd = length2D(ag->npos, &ag->cornerVerts[3 * (ag->ncorners - 1)]);
                if (toEnd < slowRadius && toEnd > 1e-3f) limit *= std::min(20.0f, slowRadius / toEnd);
            }
        }
        p.maxSpeed = limit;
    }

    void turn(NavMeshAgent& a, Vec3 velocity, float delta) {
        Vec3 flat(velocity.x, 0, velocity.z);
        // Below 0.01 units a second (squared, 1e-4) the direction is mostly noise, so the agent
        // keeps its facing.
        if (!a.updateRotation || flat.sqrMagnitude() < 1e-4f) return;
        Transform& t = a.transform();
        Quat current = t.rotation();
        Quat target = Quat::lookRotation(flat);
        float angle = angleBetween(current, target);
        float step = a.angularSpeed * delta;
        if (angle < 1e-3f) return;
        // Turns by at most `step`: with an angle of 90 and a step of 6 it goes 6 / 90 of the way,
        // and the last turn lands exactly on the target.
        t.setRotation(angle <= step ? target : Quat::slerp(current, target, step / angle));
    }

    void update(float delta) {
        lastCrowdStep = 0;
        ensureBaked();
        // Without a mesh no request can be met, so requests are dropped instead of staying
        // pending.
        if (!crowd) {
            for (AgentState& s : agents)
                if (s.used) clearPath(s);
            return;
        }
        for (AgentState& s : agents) {
            if (!s.used) continue;
            NavMeshAgent* a = s.agent.get();
            if (!a) continue;
            Transform& t = a->transform();
            // The transform changed since our last write. A rotation or scaling also raises the
            // count, so the agent is moved only if its position differs by more than 0.0001
            // (squared, 1e-8); otherwise just the count is taken over.
            if (t.changeCount() != s.writtenChange) {
                if (sqrDistance(t.position(), s.writtenPosition) > 1e-8f)
                    follow(s, t.position() - Vec3(0, a->baseOffset, 0));
                else
                    s.writtenChange = t.changeCount();
            }
            // Off the mesh there is nothing to steer. A failed placement leaves the written values
            // as they were, so the check above tries again on later updates while the transform
            // still differs from them.
            if (s.crowd < 0) {
                s.pending = false;
                continue;
            }
            // With time stopped nothing moves: paths wait for the first running frame.
            if (delta <= 0) continue;
            // Searched before steer, which bases braking on the new path's window and remaining
            // length.
            if (s.pending) searchPath(s);
            steer(s, *a, crowd->getEditableAgent(s.crowd));
        }
        if (delta <= 0) return;
        auto start = std::chrono::steady_clock::now();
        crowd->update(delta, nullptr);
        lastCrowdStep =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        // A second pass, because the crowd moves its agents together; their new positions exist
        // only after its step.
        for (AgentState& s : agents) {
            if (!s.used || s.crowd < 0) continue;
            NavMeshAgent* a = s.agent.get();
            if (!a) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(s.crowd);
            Vec3 velocity = toVec(ag->vel);
            writeTransform(s, *a, toVec(ag->npos));
            turn(*a, velocity, delta);
            // turn may have changed the rotation after writeTransform noted the count. Without
            // noting it again, our own turn would look like an outside change next frame.
            s.writtenChange = a->transform().changeCount();
            if (!s.hasPath) continue;
            // Neighbours can still push an agent that has arrived, so its distance is measured
            // afresh, in a straight line.
            if (s.arrived) {
                s.remaining = dtVdist(ag->npos, s.goal);
                continue;
            }
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) s.remaining = remainingAlong(s, ag);
            const bool finalStretch = s.windowEnd == static_cast<int>(s.path.size());
            // A thirtieth of a second's travel is the least tolerance, so an agent with a stopping
            // distance of 0 does not overshoot its goal again and again: at speed 3 it arrives
            // within 0.1.
            if (finalStretch && s.remaining <= std::max(a->stoppingDistance, a->speed / 30.0f)) {
                s.arrived = true;
                stopInPlace(s);
            } else if (!finalStretch && ag->corridor.getPathCount() < kRewindowBelow) {
                advanceWindow(s, ag);
            }
        }
    }

    // Null for a slot that is out of range or free, which lets the public calls take any number.
    // The pointer lasts until addAgent enlarges the list.
    AgentState* at(int slot) {
        return slot >= 0 && slot < static_cast<int>(agents.size()) && agents[slot].used ? &agents[slot]
                                                                                        : nullptr;
    }
};

// Reads the settings but bakes nothing yet; the dirty flag leaves that to the first use.
NavigationWorld::NavigationWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    impl_->settings = NavigationSettings::fromScene(world.sceneSettings(), world.log());
}

// Defined here because the unique_ptr needs the complete Impl to destroy it.
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::animate(double delta) {
    impl_->update(static_cast<float>(delta));
}

// Only marks the mesh as outdated; it is released when the next call needs one.
void NavigationWorld::sceneUnloading() {
    impl_->dirty = true;
}

// The settings come first, since they shape the mesh and are part of the hash a bake is checked
// against.
void NavigationWorld::sceneLoaded(const nlohmann::ordered_json& settings) {
    impl_->settings = NavigationSettings::fromScene(settings, impl_->world.log());
    impl_->dirty = true;
    impl_->ensureBaked();
}

// Bakes at once from the geometry as it stands. The bake file is passed over for this one call; a
// later scene load may use it again.
void NavigationWorld::rebuild() {
    impl_->dirty = true;
    impl_->ignoreBake = true;
    impl_->ensureBaked();
    impl_->ignoreBake = false;
}

// "levels/a.json" gives "levels/a.navmesh". Any other extension gives an empty path, which bake
// takes as having no file to read.
std::filesystem::path NavigationWorld::bakeFile(const std::filesystem::path& sceneFile) {
    if (sceneFile.extension() != ".json") return {};
    return std::filesystem::path(sceneFile).replace_extension(".navmesh");
}

// Returns false when the level has no mesh; the target file is then not touched.
bool NavigationWorld::writeBake(const std::filesystem::path& file) {
    impl_->ensureBaked();
    return impl_->writeBake(file);
}

// fromBake speaks for the scene's own bake file alone, so another existing file reads as Stale
// whatever it holds. After rebuild the scene's own file reads as Stale too.
NavigationWorld::Bake NavigationWorld::bakeState(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return Bake::Missing;
    impl_->ensureBaked();
    // A bake that is there and was not read was made from something else, or is damaged.
    return impl_->fromBake && file == bakeFile(impl_->world.sceneFile()) ? Bake::Current : Bake::Stale;
}

// Covers just the crowd's own step in the latest update, without searches and transform writes; 0
// if that update did not step the crowd.
double NavigationWorld::lastCrowdStepMicros() const {
    return impl_->lastCrowdStep;
}

// Remembered as well as applied, so it outlives a new bake or a larger crowd.
void NavigationWorld::setAvoidance(Avoidance avoidance) {
    impl_->avoidance = avoidance;
    impl_->applyAvoidance();
}

// Reports on the last bake without starting one, unlike hasMesh.
bool NavigationWorld::meshFromBake() const {
    return impl_->fromBake;
}

bool NavigationWorld::hasMesh() {
    impl_->ensureBaked();
    return impl_->crowd != nullptr;
}

const NavigationSettings& NavigationWorld::settings() const {
    return impl_->settings;
}

bool NavigationWorld::samplePosition(Vec3 point, float maxDistance, Vec3& hit) {
    impl_->ensureBaked();
    dtPolyRef ref;
    float nearest[3];
    if (!impl_->nearestPoly(point, Vec3(maxDistance, maxDistance, maxDistance), ref, nearest)) return false;
    // The search box reaches further at its corners than maxDistance: with 1, a point at (0.9, 0,
    // 0.9) lies in the box but about 1.27 away and is refused. `hit` is written only on success.
    if (sqrDistance(toVec(nearest), point) > maxDistance * maxDistance) return false;
    hit = toVec(nearest);
    return true;
}

// Both ends may lie up to 2 units off the mesh along each axis; the length runs between their
// nearest mesh points, not from the points given.
float NavigationWorld::pathLength(Vec3 from, Vec3 to) {
    impl_->ensureBaked();
    const Vec3 ext(2, 2, 2);
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!impl_->nearestPoly(from, ext, startRef, start) || !impl_->nearestPoly(to, ext, endRef, end))
        return kUnknownDistance;
    int n = 0;
    auto& path = impl_->pathBuffer;
    // Detour also succeeds with a path that merely comes close, so the last polygon has to be the
    // wanted one; otherwise the target counts as unreachable.
    if (dtStatusFailed(impl_->query->findPath(startRef, endRef, start, end, &impl_->filter, path.data(), &n,
                                              kMaxPath)) ||
        n == 0 || path[n - 1] != endRef)
        return kUnknownDistance;
    return impl_->straightLength(start, end, path.data(), n);
}

// Finds its path as pathLength does, but an unreachable end gives an empty list. A reachable one
// gives at least one point, even when start and end coincide.
std::vector<Vec3> NavigationWorld::pathCorners(Vec3 from, Vec3 to) {
    impl_->ensureBaked();
    const Vec3 ext(2, 2, 2);
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!impl_->nearestPoly(from, ext, startRef, start) || !impl_->nearestPoly(to, ext, endRef, end))
        return {};
    int n = 0;
    auto& path = impl_->pathBuffer;
    if (dtStatusFailed(impl_->query->findPath(startRef, endRef, start, end, &impl_->filter, path.data(), &n,
                                              kMaxPath)) ||
        n == 0 || path[n - 1] != endRef)
        return {};
    int count = 0;
    auto& verts = impl_->straightVerts;
    dtStatus status = impl_->query->findStraightPath(start, end, path.data(), n, verts.data(), nullptr,
                                                     nullptr, &count, kMaxStraight, 0);
    const Vec3 last(end[0], end[1], end[2]);
    if (dtStatusFailed(status) || count == 0) return {last};
    std::vector<Vec3> corners;
    // The first corner is where the path starts: the walker stands on it already.
    for (int i = 1; i < count; ++i)
        corners.emplace_back(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]);
    // More corners than the buffer holds: the rest as the crow flies, as the length counts them.
    if (corners.empty() || (status & DT_BUFFER_TOO_SMALL)) corners.push_back(last);
    return corners;
}

// Steps the crowd without searching paths, steering or writing transforms, and leaves
// lastCrowdStepMicros as it was.
void NavigationWorld::stepCrowdOnly(double delta) {
    impl_->ensureBaked();
    if (impl_->crowd) impl_->crowd->update(static_cast<float>(delta), nullptr);
}

void NavigationWorld::addCounts(EngineCounts& counts) const {
    for (const AgentState& agent : impl_->agents)
        counts.navigationAgents += agent.used ? 1 : 0;
}

int NavigationWorld::addAgent(NavMeshAgent& agent) {
    // Done before the slot is taken, or the bake would already place the new agent and the call
    // below would add it to the crowd a second time.
    impl_->ensureBaked();
    auto& agents = impl_->agents;
    // The lowest free slot, so the order agents are served in depends only on the order they came.
    int slot = 0;
    while (slot < static_cast<int>(agents.size()) && agents[slot].used)
        ++slot;
    // Growing the list can move the states in memory, so the reference is taken afterwards.
    if (slot == static_cast<int>(agents.size())) agents.emplace_back();
    AgentState& s = agents[slot];
    s = AgentState{};
    s.used = true;
    s.agent = Ref<NavMeshAgent>(&agent);
    // The result is not needed: an agent too far from the mesh still gets its slot and simply has
    // crowd index -1.
    impl_->place(s, agent.transform().position() - Vec3(0, agent.baseOffset, 0));
    return slot;
}

// The slot is emptied, not erased, so the other agents' numbers stay valid. An unknown slot is
// ignored.
void NavigationWorld::removeAgent(int slot) {
    if (AgentState* s = impl_->at(slot)) {
        impl_->unplace(*s);
        *s = AgentState{};
    }
}

// Notes the mesh point nearest `point` and leaves the search to the next update with running time;
// a second request before then replaces the first. False means the agent is off the mesh or no
// ground is near the point, and an earlier request then stands.
bool NavigationWorld::requestDestination(int slot, Vec3 point) {
    impl_->ensureBaked();
    AgentState* s = impl_->at(slot);
    if (!s || s->crowd < 0) return false;
    NavMeshAgent* a = s->agent.get();
    dtPolyRef ref;
    float nearest[3];
    // Twice the placement reach: for radius 0.4 and height 1.8 that is 2 across and 4 up and down.
    if (!a || !impl_->nearestPoly(point, impl_->placementExtents(*a) * 2.0f, ref, nearest)) return false;
    s->pending = true;
    s->requestRef = ref;
    dtVcopy(s->requestPos, nearest);
    return true;
}

bool NavigationWorld::warpAgent(int slot, Vec3 position) {
    impl_->ensureBaked();
    AgentState* s = impl_->at(slot);
    NavMeshAgent* a = s ? s->agent.get() : nullptr;
    if (!a || !impl_->crowd) return false;
    dtPolyRef ref;
    float nearest[3];
    // Tested before anything is given up, so a warp to a place without mesh leaves the agent where
    // it is, with its path.
    if (!impl_->nearestPoly(position, impl_->placementExtents(*a), ref, nearest)) return false;
    impl_->unplace(*s);
    impl_->clearPath(*s);
    return impl_->place(*s, toVec(nearest));
}

void NavigationWorld::resetAgentPath(int slot) {
    if (AgentState* s = impl_->at(slot)) {
        // Clearing the path alone would leave the crowd walking to its old target, so the crowd
        // agent is stopped as well.
        impl_->clearPath(*s);
        impl_->stopInPlace(*s);
    }
}

bool NavigationWorld::agentPathPending(int slot) const {
    AgentState* s = impl_->at(slot);
    return s && s->pending;
}

bool NavigationWorld::agentHasPath(int slot) const {
    AgentState* s = impl_->at(slot);
    return s && s->hasPath;
}

// Answers from the present state and does not bake, so it is false for an agent that could not be
// placed.
bool NavigationWorld::agentOnMesh(int slot) const {
    AgentState* s = impl_->at(slot);
    return s && s->crowd >= 0;
}

// An idle agent reads 0, just like an unknown slot, while one waiting for its first path reads
// kUnknownDistance; callers testing for arrival should look at agentPathPending too.
float NavigationWorld::agentRemainingDistance(int slot) const {
    AgentState* s = impl_->at(slot);
    if (!s) return 0;
    // Arrival stops the agent a hair short of its goal: it reads as arrived to whoever compares the two.
    if (s->hasPath && s->arrived)
        if (const NavMeshAgent* agent = s->agent.get())
            return std::min(s->remaining, agent->stoppingDistance);
    // A new destination keeps the old path's figure until its own path is searched.
    if (s->hasPath) return s->remaining;
    return s->pending ? kUnknownDistance : 0.0f;
}

Vec3 NavigationWorld::agentVelocity(int slot) const {
    AgentState* s = impl_->at(slot);
    if (!s || s->crowd < 0 || !impl_->crowd) return Vec3::zero();
    // The velocity the crowd last gave the agent; stopInPlace sets it to zero, so it reads zero
    // from arrival on until the crowd moves the agent again.
    return toVec(impl_->crowd->getAgent(s->crowd)->vel);
}

} // namespace steppe
