// How long a level takes to load, step by step: parsing (our reader beside a raw nlohmann parse of the same
// bytes), building the objects and setting their fields, activation (physics world, Awake and OnEnable, the
// navigation mesh read from its bake) with the physics world's share apart, the navigation mesh built instead
// (ours beside a raw Recast build of the same geometry), and the whole game process from its start to its
// first frame. Levels are looked up in --scenes DIR (before the benchmark's flags), bench/scenes and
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

#include <Recast.h>
#include <benchmark/benchmark.h>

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
// Read when a benchmark runs, not when it is registered, so main can still hand the list over for
// changes first.
std::vector<std::filesystem::path> sceneDirs = {STEPPE_SOURCE_DIR "/bench/scenes"};
const std::filesystem::path kContent = STEPPE_SOURCE_DIR "/content";

// Converts to a floating-point duration, so fractions survive: 1500 microseconds give 1.5, not 1.
double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Built anew on each call, so a World made in the loop sees the same folders as the SceneBuilder
// timed beside it.
WorldOptions options() {
    WorldOptions o;
    o.contentDir = kContent;
    o.sceneDirs = sceneDirs;
    return o;
}

// The physics world's share of activation: the loaded scene's colliders and bodies taken out of its
// physics world and added again, timed, the work activation does for them.
double physicsWorld(World& world) {
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    // Active and enabled components only, collected before the clock starts, so that neither the
    // search nor the removal below is counted. The same lists drive the adding, which leaves the
    // world with what it had before.
    for (Collider* collider : world.findObjectsOfType<Collider>())
        if (collider->isActiveAndEnabled()) colliders.push_back(collider);
    for (Rigidbody* body : world.findObjectsOfType<Rigidbody>())
        if (body->isActiveAndEnabled()) bodies.push_back(body);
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

// Recast alone, the whole geometry as one tile with the settings our bake uses: what any build must pay.
double rawRecast(const StaticGeometry& g, const NavigationSettings& s) {
    // The clock covers the whole function, including allocating and freeing Recast's structures.
    auto start = Clock::now();
    // False switches off the context's logging and timers, which would otherwise add to the
    // measured time.
    rcContext context(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these in whole cells. Height and radius round up and climb rounds down, so
    // rounding never lets an agent through where it would not fit. With cells 0.25 high, a height
    // of 1.8 is 7.2 cells and becomes 8, while a climb of 0.4 is 1.6 cells and becomes 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, so the ground they cover follows the cell size: at 0.25, 64 cells
    // are 4 square units and 400 are 25.
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // The box is stretched vertically because flat ground alone would give it no height: for
    // ground at y 0 and an agent 2 high it runs from -1 to 3.
    float bmin[3] = {g.boundsMin.x, g.boundsMin.y - 1, g.boundsMin.z};
    float bmax[3] = {g.boundsMax.x, g.boundsMax.y + s.agentHeight + 1, g.boundsMax.z};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Derives the grid's width and height from the bounds, so it has to come after them and before
    // the heightfield is created.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // One entry per triangle. Zero means not walkable, and the marking below writes only the
    // triangles whose slope is gentle enough, so the zeros must be there first.
    std::vector<unsigned char> areas(size_t(g.triangleCount()), 0);
    bool ok =
        rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, g.vertices.data(), g.vertexCount(),
                            g.triangles.data(), g.triangleCount(), areas.data());
    ok = ok && rcRasterizeTriangles(&context, g.vertices.data(), g.vertexCount(), g.triangles.data(),
                                    areas.data(), g.triangleCount(), *solid, cfg.walkableClimb);
    // The filters work on the rasterized spans and must finish before these are compacted. The
    // first can make a span walkable, the other two only take that away, so they come after it and
    // have the last word.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
    // Each step feeds on the one before it: regions need the distance field, contours the regions,
    // polygons the contours. The && chain stops at the first failure, so no step reads a result
    // that was not built.
    ok =
        ok && rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
        rcErodeWalkableArea(&context, cfg.walkableRadius, *chf) && rcBuildDistanceField(&context, *chf) &&
        rcBuildRegions(&context, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
        rcBuildContours(&context, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
        rcBuildPolyMesh(&context, *cset, cfg.maxVertsPerPoly, *pmesh) &&
        rcBuildPolyMeshDetail(&context, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    benchmark::DoNotOptimize(ok);
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return millis(Clock::now() - start);
}

// The game itself from process start to the end of its first frame.
double firstFrame(const std::filesystem::path& file) {
    // The path goes through a shell, hence the quotes, and the shell's own start is part of the
    // time. Without --data-dir a headless run keeps its stores in memory, so this does not touch
    // the player's saves.
    std::string command = std::string("'") + STEPPE_BINARY + "' --headless --content '" + kContent.string() +
                          "' --scene '" + file.string() + "' --frames 1 >/dev/null 2>&1";
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double ms = millis(Clock::now() - start);
    return status == 0 ? ms : -1;
}

// Takes time stamps t0 to t6 around the loading stages and sums each stage over the iterations.
// The printed means and the counters hold the result; the benchmark's own time column covers the
// whole loop body, extra measurements included.
void SceneLoad(benchmark::State& state, const std::string& name) {
    auto file = SceneManager::findScene(name, sceneDirs, kContent);
    if (!file) {
        state.SkipWithError((name + " is not generated yet (levelgen)").c_str());
        return;
    }
    // Loaded once, outside the loop, so the raw parse works from memory, while JsonFile::read is
    // given the path and its time includes reading the file.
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
            // The block ends before t3, so destroying the built objects counts as part of the
            // build time.
            BuiltScene built = SceneBuilder(kContent, sceneDirs).buildScene(document, file->string());
            benchmark::DoNotOptimize(built.objects.data());
        }
        auto t3 = Clock::now();
        // Constructing the World falls between t3 and t4 and is left out of every stage.
        World world(options());
        auto t4 = Clock::now();
        world.scenes().loadDocument(document, file->string());
        NavigationWorld& navigation = world.service<NavigationWorld>();
        // The answer is dropped; the mesh is asked for here so that the cost of the query falls
        // before t5, inside the load time.
        navigation.hasMesh();
        auto t5 = Clock::now();
        // Must be asked before rebuild(), because the report is about the mesh that loading
        // produced.
        fromBake = navigation.meshFromBake();
        navigation.rebuild();
        auto t6 = Clock::now();
        parse += millis(t1 - t0);
        rawParse += millis(t2 - t1);
        build += millis(t3 - t2);
        load += millis(t5 - t4);
        navBuild += millis(t6 - t5);
        // These run after t6, so taking the physics world apart and starting another process
        // cannot disturb the stage times of this iteration.
        physics += physicsWorld(world);
        recast += rawRecast(StaticGeometry::collect(world), navigation.settings());
        process += firstFrame(*file);
        ++runs;
    }
    auto mean = [&](double total) { return total / runs; };
    // loadDocument builds the objects again, so the separately timed build is subtracted to leave
    // activation: a load of 50 ms with a build of 20 ms prints 30. The Recast ratio divides the
    // totals, which equals the ratio of the means, and prints 0 when there is no Recast time.
    std::printf("\n%s: parse %.2f ms (raw nlohmann %.2f), build and fields %.2f ms, load and activation %.2f "
                "ms (mesh %s; of it the physics world about %.2f ms)\n  navigation mesh built: ours %.2f ms, "
                "raw Recast %.2f ms (ratio %.2f); first "
                "frame %.1f ms after process start (goal at most 30)\n",
                name.c_str(), mean(parse), mean(rawParse), mean(build), mean(load - build),
                fromBake ? "read from its bake" : "built, no bake", mean(physics), mean(navBuild),
                mean(recast), recast > 0 ? navBuild / recast : 0, mean(process));
    state.counters["first_frame_ms"] = mean(process);
    state.counters["mesh_build_ms"] = mean(navBuild);
}
// The fixed count keeps the library from choosing its own, so each mean is taken over three loads.
BENCHMARK_CAPTURE(SceneLoad, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Level30, std::string("Level30"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Level60, std::string("Level60"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SceneLoad, Stress200, std::string("Stress200"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    // The benchmarks are registered before main starts, but their bodies run only from this call.
    return steppe::runWithSceneDirs(argc, argv, steppe::sceneDirs);
}
