// A scene of 1,000 objects, each with one behaviour doing a small Update and a repeating call every 0.1 s,
// simulated for 60 s of game time at 60 frames per second.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>

namespace steppe::bench {

class Busy : public Behaviour {
public:
    float phase = 0;
    int calls = 0;
    void Start() override { invokeRepeating("Tick", 0.1, 0.1); }
    void Update() override { phase += static_cast<float>(time().deltaTime); }
    void Tick() { ++calls; }
    static void describe(Describe<Busy>& d) { d.method("Tick", &Busy::Tick); }
};
STEPPE_COMPONENT(Busy)

void SixtySecondsOfAThousandObjects(benchmark::State& state) {
    constexpr int kObjects = 1000;
    constexpr double kFrame = 1.0 / 60.0;
    constexpr int kFrames = 60 * 60;
    Json objects = Json::array();
    for (int i = 0; i < kObjects; ++i)
        objects.push_back({{"name", "Busy" + std::to_string(i)}, {"components", {{{"type", "Busy"}}}}});
    Json scene = {{"objects", objects}};
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        world.scenes().loadDocument(scene, "bench.json");
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) world.step(kFrame);
        frames += kFrames;
        state.PauseTiming();
        benchmark::DoNotOptimize(world.find("Busy0")->getComponent<Busy>()->calls);
        state.ResumeTiming();
    }
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // Game seconds simulated per wall-clock second.
    state.counters["x_real_time"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(SixtySecondsOfAThousandObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace steppe::bench

BENCHMARK_MAIN();
