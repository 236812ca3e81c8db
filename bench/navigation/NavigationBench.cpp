// 200 agents crossing a 200 x 200 navigation mesh with pillars: our agent layer per frame beside the raw
// crowd update alone, on the same mesh and agents.

#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace steppe;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kAgents = 200;

// Agents start on the west half and are sent 100 units east: nobody arrives within the measured frames.
std::unique_ptr<World> crowdedPlain() {
    auto world = std::make_unique<World>();
    auto box = [&](Vec3 position, Vec3 size) {
        GameObject& o = world->createObject("Box");
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = size;
    };
    box({0, -0.5f, 0}, {200, 1, 200});
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            box({-95.0f + 20 * x, 1, -85.0f + 20 * z}, {2, 2, 2});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& o = world->createObject("Agent");
        o.transform().setPosition({-90.0f + 4 * (i % 20), 0, -90.0f + 18 * (i / 20)});
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    for (NavMeshAgent* a : agents)
        a->setDestination(a->transform().position() + Vec3(100, 0, 0));
    world->service<NavigationWorld>().animate(kFrame); // paths searched, agents under way
    return world;
}

void OurAgentLayer(benchmark::State& state) {
    auto world = crowdedPlain();
    NavigationWorld& nav = world->service<NavigationWorld>();
    for (auto _ : state)
        nav.animate(kFrame);
}

void RawCrowdUpdate(benchmark::State& state) {
    auto world = crowdedPlain();
    NavigationWorld& nav = world->service<NavigationWorld>();
    for (auto _ : state)
        nav.stepCrowdOnly(kFrame);
}

BENCHMARK(OurAgentLayer)->Iterations(600)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);
BENCHMARK(RawCrowdUpdate)->Iterations(600)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's median frame time, to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of the repetitions, or the one run when there is a single repetition.
        for (const Run& run : runs)
            if (run.aggregate_name == "median" || (runs.size() == 1 && run.aggregate_name.empty()))
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // The repetitions of both sides take turns, so a slow spell of the machine falls on both alike.
    std::vector<char*> args(argv, argv + argc);
    // Five repetitions unless the command line says otherwise (a later flag wins).
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=5";
    args.insert(args.begin() + 1, {interleave, repetitions});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.medians.find("OurAgentLayer");
    auto raw = reporter.medians.find("RawCrowdUpdate");
    if (ours != reporter.medians.end() && raw != reporter.medians.end() && raw->second > 0)
        std::printf(
            "\n%d agents, per frame: our agent layer %.1f us, raw crowd update %.1f us, ratio %.2f (goal "
            "at most 1.50)\n",
            kAgents, ours->second, raw->second, ours->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
