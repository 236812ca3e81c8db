/*
 * Times our physics layer against a raw Bullet world, then on its own under two other loads. The
 * position functions depend on nothing but an index and a frame number, so OurLevel and RawLevel
 * are laid out alike and their walkers follow the same paths. PhysicsFrame steps both in turn and
 * compares medians, OurControllerMoves drives the walkers through their controllers over a floor,
 * and PhysicsPile drops many bodies at one point. The frame count is shared state that main may
 * lower before the benchmarks start.
 */
#include "bench/physics/RawBullet.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace steppe {
namespace {

// The same level for both sides: 500 pillars on a 25 × 20 grid, 50 still sensor volumes, and 200 walkers
// each going round its own circle.
constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr float kSpacing = 4;
constexpr int kTriggers = 50;
constexpr int kWalkers = 200;
constexpr float kFrame = 1.0f / 60;
// Frames of the interleaved comparison; the short pass of the test script plays fewer.
int frames = 6000;

// Fills the grid row by row: pillar 27 is column 2 of row 1, at (8, 1, 4). The height of 1 is the
// middle of a pillar 2 high, so it stands on y = 0.
Vec3 pillarAt(int i) {
    return {float(i % kColumns) * kSpacing, 1, float(i / kColumns) * kSpacing};
}
// Takes every fifth pillar and moves half a gap east, midway to the next one: walker 1 gets pillar
// 5 and the centre (22, 1, 0). Walkers 100 to 199 wrap round to the centres of 0 to 99 and differ
// from them in phase alone.
Vec3 walkerCentre(int i) {
    return pillarAt(i * 5 % (kColumns * kRows)) + Vec3(kSpacing / 2, 0, 0);
}
// On the circle of every fourth walker, which passes through it once a lap.
Vec3 sensorAt(int i) {
    // Because the centres repeat after 100 walkers, sensors 25 to 49 lie on the same spots as 0 to
    // 24.
    return walkerCentre(i * 4) + Vec3(1.8f, 0, 0);
}
// Turns 0.05 radians a frame, so a lap takes about 126 frames and a step is about 0.05 * 1.8 =
// 0.09 units. The circle reaches 1.8 from its centre while the neighbouring pillars begin at 1.5,
// so it cuts into them on both sides.
Vec3 walkerAt(int i, int frame) {
    float angle = float(frame) * 0.05f + float(i);
    return walkerCentre(i) + Vec3(std::cos(angle), 0, std::sin(angle)) * 1.8f;
}

// The walker pointers refer to objects owned by the world member, so they are good for as long as
// the level lives.
struct OurLevel {
    World world;
    std::vector<GameObject*> walkers;

    explicit OurLevel(bool ground) {
        // Objects are made inactive, given their components and sizes, and activated here last, so
        // that they go live with their final shape and trigger setting and not with the defaults.
        auto place = [&](GameObject& o) {
            o.setActive(true);
            return &o;
        };
        // The raw level has no floor, so the comparison leaves it out here too; the controllers
        // need it to stand on.
        if (ground) {
            GameObject& floor = world.createObject("Ground");
            floor.setActive(false);
            // Centred under the grid, with its top at -0.5 + 1 / 2 = 0, where the pillars stand.
            floor.transform().setPosition({kColumns * kSpacing / 2, -0.5f, kRows * kSpacing / 2});
            floor.addComponent<BoxCollider>().size = {kColumns * kSpacing + 10, 1, kRows * kSpacing + 10};
            place(floor);
        }
        for (int i = 0; i < kColumns * kRows; ++i) {
            GameObject& pillar = world.createObject("Pillar");
            pillar.setActive(false);
            pillar.transform().setPosition(pillarAt(i));
            pillar.addComponent<BoxCollider>().size = {1, 2, 1};
            place(pillar);
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& sensor = world.createObject("Sensor");
            sensor.setActive(false);
            sensor.transform().setPosition(sensorAt(i));
            auto& sphere = sensor.addComponent<SphereCollider>();
            sphere.radius = 1.5f;
            sphere.isTrigger = true;
            place(sensor);
        }
        for (int i = 0; i < kWalkers; ++i) {
            GameObject& walker = world.createObject("Walker");
            walker.setActive(false);
            // walkerAt gives a height of 1, so taking 1 off puts the object's origin at y = 0. The
            // centre at 0.9 is half the height of 1.8, which makes the origin the capsule's lowest
            // point.
            walker.transform().setPosition(walkerAt(i, 0) - Vec3(0, 1, 0));
            auto& controller = walker.addComponent<CharacterController>();
            controller.radius = 0.4f;
            controller.height = 1.8f;
            controller.center = {0, 0.9f, 0};
            controller.skinWidth = 0.02f;
            walkers.push_back(place(walker));
        }
    }
};

// The raw side of the same level.
struct RawLevel {
    bench::RawBullet raw;
    std::vector<btCollisionObject*> walkers;

    explicit RawLevel(bool tuned) : raw(tuned) {
        using Kind = bench::RawBullet::Kind;
        auto at = [](Vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); };
        // Bullet's box takes half extents, so this is the same 1 x 2 x 1 pillar as on our side.
        // One shape serves all the objects of its sort.
        auto& pillar = raw.shape<btBoxShape>(btVector3(0.5f, 1, 0.5f));
        auto& sensor = raw.shape<btSphereShape>(1.5f);
        // Bullet's capsule height runs between the centres of its two end spheres: 1.0 + 2 * 0.4
        // gives the 1.8 of our controller.
        auto& walker = raw.shape<btCapsuleShape>(0.4f, 1.0f);
        for (int i = 0; i < kColumns * kRows; ++i)
            raw.add(pillar, at(pillarAt(i)), Kind::Still);
        for (int i = 0; i < kTriggers; ++i)
            raw.add(sensor, at(sensorAt(i)), Kind::Sensor);
        for (int i = 0; i < kWalkers; ++i)
            walkers.push_back(raw.add(walker, at(walkerAt(i, 0)), Kind::Mover));
    }
};

// Both sides play the same frames, interleaved, the one going first taking turns: each frame the walkers
// take their next places, then our layer's step (bounding boxes of what moved, pairing, triggers settled,
// contacts found afresh, enters raised) and the raw world's detection doing the same work are timed.
void PhysicsFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (auto _ : state) {
        OurLevel ours(false);
        PhysicsWorld& physics = ours.world.service<PhysicsWorld>();
        RawLevel raw(true);
        raw.raw.settleTriggers();
        std::vector<double> ourTimes, rawTimes;
        size_t ourPairs = 0, rawPairs = 0;
        auto stepOurs = [&](int frame) {
            // The walkers are placed before the clock starts, so the cost of setting transforms is
            // left out on both sides, as is the pair counting after it stops.
            for (int i = 0; i < kWalkers; ++i)
                ours.walkers[size_t(i)]->transform().setPosition(walkerAt(i, frame) - Vec3(0, 1, 0));
            auto start = Clock::now();
            physics.physicsStep(kFrame);
            ourTimes.push_back(micros(Clock::now() - start));
            ourPairs += physics.contactPairs();
        };
        auto stepRaw = [&](int frame) {
            for (int i = 0; i < kWalkers; ++i) {
                Vec3 at = walkerAt(i, frame);
                raw.walkers[size_t(i)]->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            }
            auto start = Clock::now();
            raw.raw.detect();
            rawTimes.push_back(micros(Clock::now() - start));
            rawPairs += size_t(raw.raw.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
        };
        // Starts at 1 because both levels were built with the walkers at frame 0. Odd frames run
        // ours first and even ones the raw side, so neither always gains or loses from what the
        // other left in the caches.
        for (int frame = 1; frame <= frames; ++frame)
            if (frame % 2) {
                stepOurs(frame);
                stepRaw(frame);
            } else {
                stepRaw(frame);
                stepOurs(frame);
            }
        // Takes a copy, so sorting leaves the recorded order alone. For an even count it returns
        // the upper of the two middle values, index 3000 of 6000; a few slow frames barely shift
        // it, as they would a mean.
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        double o = median(ourTimes), r = median(rawTimes);
        std::printf(
            "physics frame, %d frames interleaved, medians: ours %.1f us, raw Bullet %.1f us, ratio %.2f "
            "(goal at most 1.5); both refresh the boxes of the %d walkers that moved, pair them with the "
            "%d still sensors (the pairing rules leave the %d still pillars out; pairs kept a frame: ours "
            "%zu, raw %zu), settle the sensor pairs before the narrow phase and find contacts afresh\n",
            frames, o, r, r > 0 ? o / r : 0, kWalkers, kTriggers, kColumns * kRows, ourPairs / size_t(frames),
            rawPairs / size_t(frames));
        state.counters["ours_us"] = o;
        state.counters["raw_us"] = r;
        state.counters["ratio"] = r > 0 ? o / r : 0;
    }
}
// One pass is enough, since it already plays all the frames and takes its own medians.
BENCHMARK(PhysicsFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The walkers moved by their own controllers on a floor: what collide-and-slide costs on top.
void OurControllerMoves(benchmark::State& state) {
    OurLevel level(true);
    PhysicsWorld& physics = level.world.service<PhysicsWorld>();
    std::vector<CharacterController*> controllers;
    for (GameObject* walker : level.walkers)
        controllers.push_back(walker->getComponent<CharacterController>());
    // Runs on across the passes, so the walkers keep circling instead of repeating one step.
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kWalkers; ++i) {
            // The move is the difference between two points on the ideal circle, not the way back
            // to it, so a walker stopped by a pillar is not pulled along to catch up. The small
            // downward part keeps it pressed on the floor.
            Vec3 step = walkerAt(i, frame) - walkerAt(i, frame - 1);
            controllers[size_t(i)]->move(step + Vec3(0, -0.05f, 0));
        }
        physics.physicsStep(kFrame);
    }
}
BENCHMARK(OurControllerMoves)->Unit(benchmark::kMicrosecond);

// A pile: N falling bodies all placed at one point on a floor, the worst a scene can ask of the layer,
// stepped for a second of play. Without limits it costs N² pair tests a frame; the layer's caps hold it.
void PhysicsPile(benchmark::State& state) {
    // Both keep the highest value seen in a single frame, over all passes, so the counters show
    // the worst moment and not an average.
    size_t pairTests = 0, contactPairs = 0;
    for (auto _ : state) {
        // Building the world is kept out of the measured time, which covers the 60 steps and the
        // reading of their counts.
        state.PauseTiming();
        auto world = std::make_unique<World>();
        GameObject& floor = world->createObject("Ground");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {50, 1, 50};
        for (int i = 0; i < int(state.range(0)); ++i) {
            GameObject& body = world->createObject("Crate");
            body.setActive(false);
            // The spheres start with their undersides at 1 - 0.5 = 0.5 above the floor, so they
            // overlap fully from the first frame and then fall together.
            body.transform().setPosition({0, 1, 0});
            body.addComponent<SphereCollider>().radius = 0.5f;
            body.addComponent<Rigidbody>();
            body.setActive(true);
        }
        PhysicsWorld& physics = world->service<PhysicsWorld>();
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            physics.physicsStep(kFrame);
            pairTests = std::max(pairTests, physics.lastStepPairTests());
            contactPairs = std::max(contactPairs, physics.contactPairs());
        }
        state.PauseTiming();
        // The world is destroyed while the timer is paused, as tearing down thousands of bodies is
        // not part of a frame. The timer has to run again before the pass ends, because the next
        // one begins by pausing it.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["most pair tests a frame"] = double(pairTests);
    state.counters["most contact pairs"] = double(contactPairs);
}
// The sizes spread from 20 to 5000 to show how the cost grows: pair tests rising with the square
// of N would be 62500 times as many at the top.
BENCHMARK(PhysicsPile)->Arg(20)->Arg(100)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    // Done before Initialize, which takes the flags it knows out of argv. The 21 is the length of
    // the flag's text, and atof stops at a unit suffix, so 0.01s reads as 0.01 and chooses 60
    // frames, about half a lap.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0 && std::atof(argv[i] + 21) < 0.1)
            steppe::frames = 60;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
