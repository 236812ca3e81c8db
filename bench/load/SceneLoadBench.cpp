// How long a level takes to load, step by step: parsing (our reader beside a raw nlohmann parse of the same
// bytes), building the objects and setting their fields, activation (physics world, Awake and OnEnable, the
// navigation mesh read from its bake) with the physics world's share apart, the navigation mesh built instead
// (ours beside a raw Recast and Detour build of the same tiles), and the whole game process from its start to
// its first frame. Levels are looked up in --scenes DIR (before the benchmark's flags), bench/scenes and
// content/scenes.

#include "bench/support/BenchMain.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/navigation/StaticGeometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace steppe {
namespace {

using Clock = std::chrono::steady_clock;
// The benchmarks read this same vector that main hands over by reference of name, both to find the
// level file and to fill the options of each World, so it has to be complete before the first
// benchmark runs.
std::vector<std::filesystem::path> sceneDirs = {STEPPE_SOURCE_DIR "/bench/scenes"};
const std::filesystem::path kContent = STEPPE_SOURCE_DIR "/content";

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Gives the World the same content and scene folders that SceneLoad uses for its own lookup and
// for SceneBuilder, so the timed steps all resolve names against one set of files.
WorldOptions options() {
    WorldOptions o;
    o.contentDir = kContent;
    o.sceneDirs = sceneDirs;
    return o;
}

// The physics world's share of activation: the loaded scene's colliders and bodies taken out of its
// physics world and added again, timed, the work activation does for them.
double physicsWorld(World& world) {
    // Both lists are gathered before anything is removed, and hold just what is active and
    // enabled, since a disabled collider or body is no part of the work being measured.
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    for (Collider* collider : world.findObjectsOfType<Collider>())
        if (collider->isActiveAndEnabled()) colliders.push_back(collider);
    for (Rigidbody* body : world.findObjectsOfType<Rigidbody>())
        if (body->isActiveAndEnabled()) bodies.push_back(body);
    // Removal runs before the clock starts and is not counted. Adding back in the same order,
    // colliders and then bodies, leaves the world with the set it had, which the caller relies on
    // because it goes on using the scene.
    for (Collider* collider : colliders)
        physics.remove(*collider);
    for (Rigidbody* body : bodies)
        physics.remove(*body);
    auto start = Clock::now();
    for (Collider* collider : colliders)
        physics.add(*collider);
    for (Rigidbody* body : bodies)
        physics.add(*body);
    return millis(Clock::now() - start);
}

// Recast and Detour alone with the settings our bake uses, building the same tiles: 64 cells a side with
// their borders, each rasterising only the triangles that reach it, added to a Detour mesh.
double rawRecast(const StaticGeometry& g, const NavigationSettings& s) {
    constexpr int kTileCells = 64;
    auto start = Clock::now();
    rcContext context(false);
    rcConfig base{};
    base.cs = s.cellSize;
    base.ch = s.cellHeight;
    base.walkableSlopeAngle = s.agentSlope;
    // Sizes in world units become whole cells, rounded against the agent: headroom and radius up,
    // climb down. With cells of 0.3 a radius of 0.5 is 1.67 cells and becomes 2, so the mesh keeps
    // the agent at least its radius from walls.
    base.walkableHeight = int(std::ceil(s.agentHeight / base.ch));
    base.walkableClimb = int(std::floor(s.agentClimb / base.ch));
    base.walkableRadius = int(std::ceil(s.agentRadius / base.cs));
    base.maxEdgeLen = int(12.0f / base.cs);
    base.maxSimplificationError = 1.3f;
    base.minRegionArea = 64;
    base.mergeRegionArea = 400;
    base.maxVertsPerPoly = 6;
    base.tileSize = kTileCells;
    // The border lets erosion and region building at a tile's edge see the neighbour's geometry,
    // so that adjoining tiles meet. A radius of 2 cells gives a border of 5 and a grid of 64 + 2 *
    // 5 = 74 cells a side.
    base.borderSize = base.walkableRadius + 3;
    base.width = base.height = base.tileSize + base.borderSize * 2;
    base.detailSampleDist = 6 * base.cs;
    base.detailSampleMaxError = base.ch;
    const float tileWorld = kTileCells * base.cs;
    // The height range is widened so that a floor lying exactly on the lower bound, and the
    // headroom above the highest surface, still fall inside the heightfield.
    float bmin[3] = {g.boundsMin.x, g.boundsMin.y - 1, g.boundsMin.z};
    float bmax[3] = {g.boundsMax.x, g.boundsMax.y + s.agentHeight + 1, g.boundsMax.z};
    // A level smaller than one tile still gets one. With cells of 0.3 a tile is 19.2 units wide,
    // so a level 200 units wide needs 200 / 19.2 = 10.4, rounded up to 11 tiles.
    int tilesX = std::max(1, int(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    int tilesZ = std::max(1, int(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    // Finds the fewest bits that can number the tiles. A 32-bit Detour reference holds salt, tile
    // and polygon, and init refuses fewer than 10 bits of salt, so tile and polygon share 22. For
    // 11 x 11 = 121 tiles that is 7 bits, leaving 15, or 32768 polygons a tile.
    int tileBits = 0;
    while ((1 << tileBits) < tilesX * tilesZ)
        ++tileBits;
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = tileWorld;
    params.maxTiles = tilesX * tilesZ;
    params.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    // A failed init makes both tile loops end at once, and the function goes straight to freeing
    // the mesh.
    bool ok = mesh && dtStatusSucceed(mesh->init(&params));
    // Areas start at zero, Recast's null area, and the call below marks just the triangles within
    // the slope limit. Steeper ones keep zero but are still rasterised, so they stand as
    // obstacles.
    std::vector<unsigned char> areas(size_t(g.triangleCount()), 0);
    rcMarkWalkableTriangles(&context, base.walkableSlopeAngle, g.vertices.data(), g.vertexCount(),
                            g.triangles.data(), g.triangleCount(), areas.data());
    std::vector<int> tileTriangles;
    std::vector<unsigned char> tileAreas;
    for (int tz = 0; tz < tilesZ && ok; ++tz)
        for (int tx = 0; tx < tilesX && ok; ++tx) {
            rcConfig cfg = base;
            // The tile's box grows by the border on both sides. With cells of 0.3 and a border of
            // 5, tile 1 runs from 19.2 - 1.5 = 17.7 to 38.4 + 1.5 = 39.9, which is 22.2 units or
            // the 74 cells of cfg.width. These must agree, or the grid would not cover the box.
            cfg.bmin[0] = bmin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
            cfg.bmin[1] = bmin[1];
            cfg.bmin[2] = bmin[2] + float(tz) * tileWorld - float(cfg.borderSize) * cfg.cs;
            cfg.bmax[0] = bmin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
            cfg.bmax[1] = bmax[1];
            cfg.bmax[2] = bmin[2] + float(tz + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
            tileTriangles.clear();
            tileAreas.clear();
            for (int t = 0; t < g.triangleCount(); ++t) {
                const float* v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = &g.vertices[size_t(3 * g.triangles[size_t(3 * t + k)])];
                // Compares bounding boxes on x and z, height being left out because a tile spans
                // the level's whole height. A triangle that merely touches the border is kept, and
                // so is a slanted one whose box overlaps though it misses the tile; the rasteriser
                // clips it.
                if (std::max({v[0][0], v[1][0], v[2][0]}) < cfg.bmin[0] ||
                    std::min({v[0][0], v[1][0], v[2][0]}) > cfg.bmax[0] ||
                    std::max({v[0][2], v[1][2], v[2][2]}) < cfg.bmin[2] ||
                    std::min({v[0][2], v[1][2], v[2][2]}) > cfg.bmax[2])
                    continue;
                tileTriangles.insert(tileTriangles.end(), &g.triangles[size_t(3 * t)],
                                     &g.triangles[size_t(3 * t + 3)]);
                // Pushed in step with the three indices above, so that entry n here describes
                // triangle n of the tile's own list.
                tileAreas.push_back(areas[size_t(t)]);
            }
            // Leaves before any Recast structure is allocated, so there is nothing to free on this
            // path.
            if (tileAreas.empty()) continue;
            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcContourSet* cset = rcAllocContourSet();
            rcPolyMesh* pmesh = rcAllocPolyMesh();
            rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
            bool built =
                rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch) &&
                rcRasterizeTriangles(&context, g.vertices.data(), g.vertexCount(), tileTriangles.data(),
                                     tileAreas.data(), int(tileAreas.size()), *solid, cfg.walkableClimb);
            if (built) {
                // These filters change the spans in place and report no result. They have to run
                // before the compact heightfield is built, as that takes over just the spans still
                // marked walkable.
                rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
                rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
            }
            // Each step reads what the one before it produced, and the chain stops at the first
            // failure. A tile that fails, or ends with no polygons, is left out of the mesh while
            // the others go on; Detour would not make tile data from zero polygons.
            built =
                built &&
                rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
                rcErodeWalkableArea(&context, cfg.walkableRadius, *chf) &&
                rcBuildDistanceField(&context, *chf) &&
                rcBuildRegions(&context, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) &&
                rcBuildContours(&context, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
                rcBuildPolyMesh(&context, *cset, cfg.maxVertsPerPoly, *pmesh) &&
                rcBuildPolyMeshDetail(&context, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                      *dmesh) &&
                pmesh->npolys > 0;
            if (built) {
                // Recast leaves the polygon flags at zero, and Detour's standard query filter
                // passes a polygon only if it shares a flag with the filter, so walkable ones need
                // a bit set.
                for (int i = 0; i < pmesh->npolys; ++i)
                    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
                dtNavMeshCreateParams p{};
                p.verts = pmesh->verts;
                p.vertCount = pmesh->nverts;
                p.polys = pmesh->polys;
                p.polyAreas = pmesh->areas;
                p.polyFlags = pmesh->flags;
                p.polyCount = pmesh->npolys;
                p.nvp = pmesh->nvp;
                p.detailMeshes = dmesh->meshes;
                p.detailVerts = dmesh->verts;
                p.detailVertsCount = dmesh->nverts;
                p.detailTris = dmesh->tris;
                p.detailTriCount = dmesh->ntris;
                // Detour wants these three in world units, so they come from the settings and not
                // from the cell counts in cfg.
                p.walkableHeight = s.agentHeight;
                p.walkableRadius = s.agentRadius;
                p.walkableClimb = s.agentClimb;
                p.tileX = tx;
                // Detour's second tile axis is called y but runs along the ground, so it takes the
                // z row.
                p.tileY = tz;
                rcVcopy(p.bmin, pmesh->bmin);
                rcVcopy(p.bmax, pmesh->bmax);
                p.cs = cfg.cs;
                p.ch = cfg.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                // With DT_TILE_FREE_DATA the mesh owns the buffer once addTile succeeds. When
                // addTile fails the buffer still belongs to this function and is freed here.
                if (dtCreateNavMeshData(&p, &data, &size) &&
                    dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
                    dtFree(data);
            }
            // Reached by built and failed tiles alike. The tile data is a buffer of its own, so
            // the Recast structures can go once it is made.
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    benchmark::DoNotOptimize(ok);
    // Also frees the tile buffers handed over above. The clock is read after this, so the time
    // returned includes the teardown.
    dtFreeNavMesh(mesh);
    return millis(Clock::now() - start);
}

// The game itself from process start to the end of its first frame.
double firstFrame(const std::filesystem::path& file) {
    // The single quotes keep paths with spaces in one piece, and the output is thrown away so that
    // a terminal does not slow the run. The measured time includes starting the shell that
    // std::system uses.
    std::string command = std::string("'") + STEPPE_BINARY + "' --headless --content '" + kContent.string() +
                          "' --scene '" + file.string() + "' --frames 1 >/dev/null 2>&1";
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double ms = millis(Clock::now() - start);
    return status == 0 ? ms : -1;
}

// Takes its own clock readings between the steps and averages them over the passes. The time the
// benchmark library reports for a pass covers all of them together, including the raw comparison
// and the launched process, so the printed line and the counters are the figures to read.
void SceneLoad(benchmark::State& state, const std::string& name) {
    auto file = SceneManager::findScene(name, sceneDirs, kContent);
    if (!file) {
        state.SkipWithError((name + " is not generated yet (levelgen)").c_str());
        return;
    }
    // The bytes are read once, before the loop, so the raw parse is timed without disk access,
    // while our reader is given the path in every pass.
    std::ifstream in(*file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    double parse = 0, rawParse = 0, build = 0, load = 0, physics = 0, navBuild = 0, recast = 0, process = 0;
    bool fromBake = false;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Json document = JsonFile::read(*file);
        auto t1 = Clock::now();
        auto raw = nlohmann::ordered_json::parse(text);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(raw);
        {
            // The inner block destroys the built objects before t3 is taken, so the build figure
            // includes tearing them down. Nothing built here reaches the World below.
            BuiltScene built = SceneBuilder(kContent, sceneDirs).buildScene(document, file->string());
            benchmark::DoNotOptimize(built.objects.data());
        }
        auto t3 = Clock::now();
        // Constructing the World falls between t3 and t4 and is charged to no step.
        World world(options());
        auto t4 = Clock::now();
        world.scenes().loadDocument(document, file->string());
        NavigationWorld& navigation = world.service<NavigationWorld>();
        // The answer is not used. The call stands before t5 so that whatever it does to have the
        // mesh ready counts as loading.
        navigation.hasMesh();
        auto t5 = Clock::now();
        // Asked before rebuild, so that it tells where the loaded mesh came from.
        fromBake = navigation.meshFromBake();
        navigation.rebuild();
        auto t6 = Clock::now();
        parse += millis(t1 - t0);
        rawParse += millis(t2 - t1);
        build += millis(t3 - t2);
        load += millis(t5 - t4);
        navBuild += millis(t6 - t5);
        // Runs after t6, outside the steps above, and puts back what it takes out, so the geometry
        // collected next comes from the complete scene.
        physics += physicsWorld(world);
        // The geometry is collected while the argument is evaluated, before rawRecast starts its
        // clock, so the raw figure leaves collection out.
        recast += rawRecast(StaticGeometry::collect(world), navigation.settings());
        process += firstFrame(*file);
        ++runs;
    }
    // Loading works from the same parsed document and builds the objects again, so the print takes
    // the separate build time off it: a load of 12 ms with a build of 5 ms prints as 7 ms of
    // activation.
    auto mean = [&](double total) { return total / runs; };
    std::printf("\n%s: parse %.2f ms (raw nlohmann %.2f), build and fields %.2f ms, load and activation %.2f "
                "ms (mesh %s; of it the physics world about %.2f ms)\n  navigation mesh built: ours %.2f ms, "
                "raw Recast and Detour building the same tiles %.2f ms (ratio %.2f); first "
                "frame %.1f ms after process start (goal at most 30)\n",
                name.c_str(), mean(parse), mean(rawParse), mean(build), mean(load - build),
                fromBake ? "read from its bake" : "built, no bake", mean(physics), mean(navBuild),
                mean(recast), recast > 0 ? navBuild / recast : 0, mean(process));
    state.counters["first_frame_ms"] = mean(process);
    state.counters["mesh_build_ms"] = mean(navBuild);
}
// The number of passes is fixed because a pass loads the level, builds the mesh twice and starts a
// whole process; the library would otherwise pick a count of its own.
BENCHMARK_CAPTURE(SceneLoad, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Level30, std::string("Level30"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Level60, std::string("Level60"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Stress200, std::string("Stress200"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    return steppe::runWithSceneDirs(argc, argv, steppe::sceneDirs);
}
