/*
 * Measures a frame of the physics layer against a bare Bullet collision world laid out alike, and
 * measures controller moves and a pile of bodies on their own. Positions are pure functions of an
 * index and a frame number, so OurLevel and RawLevel can be built and driven in step without
 * sharing state. The frame benchmarks build their level before the timed loop, then move the
 * walkers and run one step per iteration. RatioReporter keeps the times by benchmark name and
 * prints the ratio when all runs are over.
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
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace steppe {
namespace {

// The same level for both sides: 500 pillars on a 25 × 20 grid, 50 sensor volumes between them, and 200
// walkers each going round its own circle.
constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr float kSpacing = 4;
constexpr int kTriggers = 50;
constexpr int kWalkers = 200;
constexpr float kFrame = 1.0f / 60;

// The index fills a row of 25 before going on to the next: pillar 27 is in column 2 of row 1, at
// (8, 1, 4). The y of 1 is half the pillar's height of 2, so its foot is at y 0.
Vec3 pillarAt(int i) {
    return {float(i % kColumns) * kSpacing, 1, float(i / kColumns) * kSpacing};
}
// Half a spacing along both axes puts a sensor between the pillars: sensor 0 starts from pillar 3
// and lands at (14, 1, 2). The nearest pillar corner is about 2.1 away, beyond the sensor radius
// of 1.5. The last one uses pillar 493, still inside the grid.
Vec3 sensorAt(int i) {
    return pillarAt(i * 10 + 3) + Vec3(kSpacing / 2, 0, kSpacing / 2);
}
// The index wraps after 100 walkers, as 100 * 5 = 500: walkers 0 and 100 share the centre (2, 1,
// 0) and differ only in their angle.
Vec3 walkerCentre(int i) {
    return pillarAt(i * 5 % (kColumns * kRows)) + Vec3(kSpacing / 2, 0, 0);
}
// Each frame turns a walker by 0.05 radians, a step of about 0.09 at radius 1.8, and i sets its
// starting angle. The circle cuts through the pillars beside it, whose near faces are 1.5 from the
// centre.
Vec3 walkerAt(int i, int frame) {
    float angle = float(frame) * 0.05f + float(i);
    return walkerCentre(i) + Vec3(std::cos(angle), 0, std::sin(angle)) * 1.8f;
}

struct OurLevel {
    World world;
    std::vector<GameObject*> walkers;

    explicit OurLevel(bool ground) {
        // Objects are switched on here only after their position and collider are set, so no
        // collider is active with half its settings.
        auto place = [&](GameObject& o) {
            o.setActive(true);
            return &o;
        };
        if (ground) {
            GameObject& floor = world.createObject("Ground");
            floor.setActive(false);
            // The box is 1 high and centred at y -0.5, so its top is at y 0, where the pillars
            // stand.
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
            // Taking 1 off the y puts the object's origin at the walker's feet, y 0. The
            // controller's centre of 0.9 is half its height, so the capsule stands on that origin.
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
        // Bullet takes half extents for a box and, for a capsule, the length between its end
        // spheres: 1.0 + 2 * 0.4 gives the walkers' height of 1.8. Each shape is shared by all
        // objects of its sort.
        auto& pillar = raw.shape<btBoxShape>(btVector3(0.5f, 1, 0.5f));
        auto& sensor = raw.shape<btSphereShape>(1.5f);
        auto& walker = raw.shape<btCapsuleShape>(0.4f, 1.0f);
        for (int i = 0; i < kColumns * kRows; ++i)
            raw.add(pillar, at(pillarAt(i)), Kind::Still);
        for (int i = 0; i < kTriggers; ++i)
            raw.add(sensor, at(sensorAt(i)), Kind::Sensor);
        for (int i = 0; i < kWalkers; ++i)
            walkers.push_back(raw.add(walker, at(walkerAt(i, 0)), Kind::Mover));
    }
};

void OurPhysicsFrame(benchmark::State& state) {
    // Built without a floor, because RawLevel has none and both sides must hold the same objects.
    OurLevel level(false);
    PhysicsWorld& physics = level.world.service<PhysicsWorld>();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Moving the walkers is timed here and in rawFrames alike, so the ratio compares the same
        // sequence of work.
        for (int i = 0; i < kWalkers; ++i)
            level.walkers[size_t(i)]->transform().setPosition(walkerAt(i, frame) - Vec3(0, 1, 0));
        physics.physicsStep(kFrame);
    }
}
BENCHMARK(OurPhysicsFrame)->Unit(benchmark::kMicrosecond);

void rawFrames(benchmark::State& state, bool tuned) {
    RawLevel level(tuned);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kWalkers; ++i) {
            Vec3 at = walkerAt(i, frame);
            btCollisionObject* walker = level.walkers[size_t(i)];
            walker->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        }
        // Must follow the new transforms: it refreshes the bounding boxes from them before looking
        // for pairs.
        level.raw.detect();
    }
}
void RawBulletFrame(benchmark::State& state) {
    rawFrames(state, false);
}
BENCHMARK(RawBulletFrame)->Unit(benchmark::kMicrosecond);
void RawBulletTunedFrame(benchmark::State& state) {
    rawFrames(state, true);
}
BENCHMARK(RawBulletTunedFrame)->Unit(benchmark::kMicrosecond);

// The walkers moved by their own controllers on a floor: what collide-and-slide costs on top.
void OurControllerMoves(benchmark::State& state) {
    OurLevel level(true);
    PhysicsWorld& physics = level.world.service<PhysicsWorld>();
    std::vector<CharacterController*> controllers;
    // Looked up once before the loop, so that finding the components is not part of the measured
    // time.
    for (GameObject* walker : level.walkers)
        controllers.push_back(walker->getComponent<CharacterController>());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kWalkers; ++i) {
            // The step is the difference between two points on the circle, not a way back to it
            // from where the walker stands. The small downward part presses the walker onto the
            // floor.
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
    // Both peaks are kept across all iterations, so the counters show the worst single frame of
    // the whole run.
    size_t pairTests = 0, contactPairs = 0;
    for (auto _ : state) {
        // Building the world and destroying it are kept off the clock. The reported time is for
        // all 60 steps, not for one frame.
        state.PauseTiming();
        auto world = std::make_unique<World>();
        GameObject& floor = world->createObject("Ground");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {50, 1, 50};
        for (int i = 0; i < int(state.range(0)); ++i) {
            GameObject& body = world->createObject("Crate");
            body.setActive(false);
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
        world.reset();
        state.ResumeTiming();
    }
    state.counters["most pair tests a frame"] = double(pairTests);
    state.counters["most contact pairs"] = double(contactPairs);
}
BENCHMARK(PhysicsPile)->Arg(20)->Arg(100)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A later run with the same name replaces the earlier time, and failed runs are left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Only the tuned raw world does our layer's work: the plain one also pairs walkers with pillars,
        // which our layer filters, so a ratio against it would compare unequal work.
        auto ours = times_.find("OurPhysicsFrame");
        auto raw = times_.find("RawBulletTunedFrame");
        // With a filter that leaves out either benchmark there is nothing to compare, so no line
        // is printed. Both are registered in microseconds, which the ratio and the printed unit
        // rely on.
        if (ours != times_.end() && raw != times_.end() && raw->second > 0)
            std::printf(
                "physics frame: ours %.1f us, RawBulletTunedFrame %.1f us, ratio %.2f (goal at most 1.5)\n",
                ours->second, raw->second, ours->second / raw->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    steppe::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
