// The stress levels (bench/scenes, written by `levelgen --stress bench/stress.json`): 200, 400, 1,000 and
// 2,000 fighting characters on a plain. StressFrame plays 5 s, then measures 60 s at 60 fps: the whole step
// (in a second world playing the same frames without the profiler), the behaviours, our physics and our
// navigation, and in the same frames the raw libraries on the same world: Bullet's collision detection alone
// in a bare world fed the poses of our frames and doing our layer's work, and DetourCrowd's own update, timed
// inside our navigation step (the crowd our agent layer drives).
// CrowdAvoidance tries the crowd's avoidance patterns: the crowd's cost against how soon agents arrive.

#include "bench/physics/RawBullet.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Movable.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace steppe {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;

// The short pass of the test script asks for a tiny minimum time: it plays 1 s and measures 2.
int warmFrames = 5 * 60;
int measuredFrames = 60 * 60;
int avoidanceFrames = 60 * 60;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    double mean = 0, median = 0, p99 = 0;
};
Figures figures(std::vector<double> v) {
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    for (double x : v)
        f.mean += x;
    f.mean /= double(v.size());
    f.median = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
    return f;
}

// Stamps the wall clock when the frame's services reach it: one before the navigation, one after.
template <int Which>
class Stamp : public WorldService {
public:
    explicit Stamp(World&) {}
    void animate(double) override { at = Clock::now(); }
    Clock::time_point at;
};

struct StressWorld {
    World world;
    Stamp<0>* beforeNavigation = nullptr;
    Stamp<1>* afterNavigation = nullptr;

    static WorldOptions options() {
        WorldOptions o;
        o.contentDir = STEPPE_SOURCE_DIR "/content";
        o.sceneDirs = {STEPPE_SOURCE_DIR "/bench/scenes"};
        return o;
    }
    explicit StressWorld(const std::string& scene) : world(options()) {
        // Services of one priority run in the order they were made: the stamps hold the navigation between.
        beforeNavigation = &world.service<Stamp<0>>();
        world.service<NavigationWorld>();
        afterNavigation = &world.service<Stamp<1>>();
        world.scenes().loadNow(scene);
        for (int f = 0; f < warmFrames; ++f)
            world.step(kFrame);
    }
};

// Every collider of our world in a raw Bullet world: each frame the moving ones take their poses from ours
// and the ones switched on or off (hit boxes at a strike) go in or out, as in our layer. Our world is read,
// and the moved ones' bounding boxes refreshed, before the clock starts: ours are refreshed by the queries
// of the frame before its physics step, outside our physics figure. What is timed is Bullet's pairing and
// narrow phase alone, as in our step.
struct RawStressWorld {
    struct Mirror {
        Ref<Collider> collider;
        btCollisionObject* object;
        bool moves;
        bool in;
        bool nextIn = false;
        btTransform nextPose;
    };
    bench::RawBullet raw;
    std::vector<Mirror> mirrors;

    static btTransform pose(const ColliderShape& s) {
        return btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w),
                           btVector3(s.center.x, s.center.y, s.center.z));
    }
    // What moves the collider, as our layer finds it: the nearest rigid body, agent or controller above.
    static const Component* moverOf(const Collider& c) {
        for (const GameObject* o = &c.gameObject(); o; o = o->transform().parent()) {
            if (const auto* m = o->getComponent<Movable>()) return m;
            if (const auto* m = o->getComponent<CharacterController>()) return m;
        }
        return nullptr;
    }
    RawStressWorld(const World& world, bool tuned, bool settled) : raw(tuned) {
        using Kind = bench::RawBullet::Kind;
        if (settled) raw.settleTriggers();
        for (GameObject* o : world.objects())
            for (Collider* c : o->getComponents<Collider>()) {
                ColliderShape s = c->worldShape();
                float straight = std::max(0.0f, s.height - 2 * s.radius);
                btCollisionShape* shape = nullptr;
                if (s.kind == ColliderShape::Kind::Box)
                    shape =
                        &raw.shape<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
                else if (s.kind == ColliderShape::Kind::Sphere)
                    shape = &raw.shape<btSphereShape>(s.radius);
                else if (s.axis == 0)
                    shape = &raw.shape<btCapsuleShapeX>(s.radius, straight);
                else if (s.axis == 2)
                    shape = &raw.shape<btCapsuleShapeZ>(s.radius, straight);
                else
                    shape = &raw.shape<btCapsuleShape>(s.radius, straight);
                const Component* mover = moverOf(*c);
                bool moves = mover != nullptr;
                Kind kind = c->isTrigger && !dynamic_cast<CharacterController*>(c)
                                ? (moves ? Kind::MovingSensor : Kind::Sensor)
                                : (moves ? Kind::Mover : Kind::Still);
                btCollisionObject* object = raw.add(*shape, pose(s), kind, mover);
                bool in = c->isActiveAndEnabled();
                if (!in) raw.put(object, false);
                mirrors.push_back({Ref<Collider>(c), object, moves, in, in, pose(s)});
            }
    }
    void sample() {
        for (Mirror& m : mirrors) {
            // A destroyed character's colliders are gone from our world's list too.
            const Collider* collider = m.collider.get();
            m.nextIn = collider && collider->isActiveAndEnabled();
            if (m.nextIn && m.moves) m.nextPose = pose(collider->worldShape());
        }
    }
    double frame() {
        for (Mirror& m : mirrors) {
            if (m.nextIn != m.in) raw.put(m.object, m.in = m.nextIn);
            if (m.in && m.moves) m.object->setWorldTransform(m.nextPose);
        }
        auto refresh = Clock::now();
        raw.refreshBounds();
        auto start = Clock::now();
        raw.findPairs();
        lastRefresh = micros(start - refresh);
        return micros(Clock::now() - start);
    }
    // The bounding-box refresh of the last frame, timed apart.
    double lastRefresh = 0;
};

void print(const char* what, const Figures& f, const char* goal = "") {
    std::printf("  %-34s mean %8.1f  median %8.1f  p99 %8.1f us%s\n", what, f.mean, f.median, f.p99, goal);
}

// Whole steps by level, medians in µs, for the ratio of Stress400 to Stress200.
std::map<std::string, double> wholeMedians;

void StressFrame(benchmark::State& state, const std::string& scene, double goalMs) {
    for (auto _ : state) {
        StressWorld ours(scene);
        if (ours.world.log().errorCount() > 0) {
            state.SkipWithError((scene + " played with errors: see the log").c_str());
            return;
        }
        // Bullet doing our layer's work: its pairing rules, bounding boxes of what moved, triggers settled
        // by the same test before its narrow phase, contact points found afresh every frame.
        RawStressWorld raw(ours.world, true, true);
        Profiler profiler;
        ours.world.setProfiler(&profiler);
        NavigationWorld& navigationWorld = ours.world.service<NavigationWorld>();
        std::vector<double> whole, navigation, crowd, rawPhysics, refreshes;
        double ourPairs = 0, rawPairs = 0;
        for (int f = 0; f < measuredFrames; ++f) {
            auto start = Clock::now();
            ours.world.step(kFrame);
            whole.push_back(micros(Clock::now() - start));
            navigation.push_back(micros(ours.afterNavigation->at - ours.beforeNavigation->at));
            crowd.push_back(navigationWorld.lastCrowdStepMicros());
            raw.sample();
            rawPhysics.push_back(raw.frame());
            refreshes.push_back(raw.lastRefresh);
            ourPairs += double(ours.world.service<PhysicsWorld>().contactPairs());
            rawPairs += double(raw.raw.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
        }
        ours.world.setProfiler(nullptr);
        // The whole step again in a world of its own without the profiler, whose clock at every call of every
        // behaviour weighs on the step: the same frames, as the game plays the same every time.
        std::vector<double> alone;
        {
            StressWorld unprofiled(scene);
            for (int f = 0; f < measuredFrames; ++f) {
                auto start = Clock::now();
                unprofiled.world.step(kFrame);
                alone.push_back(micros(Clock::now() - start));
            }
        }
        using Phase = Profiler::Phase;
        std::vector<double> behaviours(size_t(measuredFrames), 0.0);
        for (Phase p : {Phase::Start, Phase::Reactions, Phase::Update, Phase::DelayedCallsAndRoutines,
                        Phase::LateUpdate}) {
            const auto& frames = profiler.phaseFrames(p);
            for (size_t i = 0; i < behaviours.size() && i < frames.size(); ++i)
                behaviours[i] += frames[i];
        }

        Figures w = figures(alone), phys = figures(profiler.phaseFrames(Phase::Physics)),
                nav = figures(navigation), rawB = figures(rawPhysics), rawC = figures(crowd);
        char goal[64] = "";
        if (goalMs > 0) std::snprintf(goal, sizeof goal, "   (goal median at most %.0f us)", goalMs * 1000);
        std::printf("\n%s, %d frames after %d of warm-up:\n", scene.c_str(), measuredFrames, warmFrames);
        print("whole step", w, goal);
        print("whole step, profiled", figures(whole));
        print("behaviours (profiled)", figures(behaviours));
        print("our physics (profiled)", phys);
        print("raw Bullet doing the same work", rawB);
        print("  and its bounding-box refresh apart", figures(refreshes));
        print("our navigation", nav);
        print("raw DetourCrowd update, same frames", rawC);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
        std::printf("  pairs kept a frame (mean): ours %.0f, the raw world %.0f\n", ourPairs / measuredFrames,
                    rawPairs / measuredFrames);
        std::printf(
            "  ratios (mean): physics %.2f against raw Bullet pairing, settling triggers and finding "
            "contacts for the same colliders in the same poses; navigation %.2f against the raw crowd "
            "updating the same agents (goal at most 1.50 each)\n",
            ratio(phys.mean, rawB.mean), ratio(nav.mean, rawC.mean));
        wholeMedians[scene] = w.median;
        state.counters["frame_median_us"] = w.median;
        state.counters["frame_p99_us"] = w.p99;
        state.counters["physics_ratio"] = ratio(phys.mean, rawB.mean);
        state.counters["navigation_ratio"] = ratio(nav.mean, rawC.mean);
    }
}
BENCHMARK_CAPTURE(StressFrame, Stress200, std::string("Stress200"), 1.0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StressFrame, Stress400, std::string("Stress400"), 0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StressFrame, Stress1000, std::string("Stress1000"), 2.0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StressFrame, Stress2000, std::string("Stress2000"), 0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 200 agents in a crowd sent 60 m across the plain past each other, with each avoidance pattern: the
// crowd's cost a frame and when they arrive.
void CrowdAvoidance(benchmark::State& state) {
    NavigationWorld::Avoidance pattern{int(state.range(0)), int(state.range(1)), int(state.range(2))};
    for (auto _ : state) {
        World world;
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {200, 1, 200};
        NavigationWorld& navigation = world.service<NavigationWorld>();
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 200; ++i) {
            GameObject& o = world.createObject("Agent");
            bool west = i % 2 == 0;
            o.transform().setPosition({west ? -30.0f : 30.0f, 0, -50.0f + float(i / 2)});
            NavMeshAgent& a = o.addComponent<NavMeshAgent>();
            a.stoppingDistance = 0.5f;
            agents.push_back(&a);
        }
        navigation.setAvoidance(pattern);
        for (NavMeshAgent* a : agents)
            a->setDestination(a->transform().position() +
                              Vec3(a->transform().position().x < 0 ? 60 : -60, 0, 0));
        std::vector<double> arrived(agents.size(), -1), cost, crowd;
        int left = int(agents.size());
        for (int f = 1; f <= avoidanceFrames && left > 0; ++f) {
            auto start = Clock::now();
            navigation.animate(kFrame);
            cost.push_back(micros(Clock::now() - start));
            crowd.push_back(navigation.lastCrowdStepMicros());
            for (size_t i = 0; i < agents.size(); ++i)
                if (arrived[i] < 0 && !agents[i]->pathPending() &&
                    agents[i]->remainingDistance() <= agents[i]->stoppingDistance) {
                    arrived[i] = f * kFrame;
                    --left;
                }
        }
        double sum = 0, last = 0;
        for (double t : arrived) {
            double limit = avoidanceFrames * kFrame;
            sum += t < 0 ? limit : t;
            last = std::max(last, t < 0 ? limit : t);
        }
        Figures c = figures(cost);
        std::printf(
            "avoidance %d divisions, %d rings, depth %d: our agent layer %.1f us a frame, the raw crowd "
            "update %.1f; arrivals mean %.2f s, last %.2f s, %d never\n",
            pattern.divisions, pattern.rings, pattern.depth, c.mean, figures(crowd).mean,
            sum / double(agents.size()), last, left);
        state.counters["frame_us"] = c.mean;
        state.counters["mean_arrival_s"] = sum / double(agents.size());
    }
}
// Detour's own pattern first, then ours (the default), then coarser ones.
BENCHMARK(CrowdAvoidance)
    ->Args({7, 2, 5})
    ->Args({5, 2, 2})
    ->Args({7, 2, 3})
    ->Args({5, 1, 2})
    ->Args({3, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace steppe

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0 && std::atof(argv[i] + 21) < 0.1) {
            steppe::warmFrames = 60;
            steppe::measuredFrames = 120;
            steppe::avoidanceFrames = 120;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    auto& medians = steppe::wholeMedians;
    if (medians.count("Stress200") && medians.count("Stress400") && medians["Stress200"] > 0)
        std::printf("\nStress400's whole step against Stress200's (medians): %.2f (goal at most 2.20)\n",
                    medians["Stress400"] / medians["Stress200"]);
    benchmark::Shutdown();
    return 0;
}
