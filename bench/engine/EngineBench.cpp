// A scene of 1,000 objects, each with one behaviour doing a small Update and a repeating call every 0.1 s,
// simulated for 60 s of game time at 60 frames per second; and Level1 with 1,000 of its real soldiers.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>

#include <fstream>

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
        for (int f = 0; f < kFrames; ++f)
            world.step(kFrame);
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

// Level1 with its soldiers replaced by `count` copies of its first one, in a grid round the hero, who is
// made to outlast the run.
Json levelWithSoldiers(int count) {
    std::ifstream in(STEPPE_SOURCE_DIR "/content/scenes/Level1.json");
    Json level = Json::parse(in);
    Json soldier;
    Json objects = Json::array();
    for (Json& o : level["objects"]) {
        if (o["name"] == "Asker1") soldier = o;
        if (o["name"].get<std::string>().starts_with("Asker")) continue;
        if (o["name"] == "Karakter")
            for (Json& c : o["components"])
                if (c["type"] == "HeroController") c["health"] = c["maxHealth"] = 1e9;
        objects.push_back(o);
    }
    constexpr int kColumns = 32;
    constexpr float kSpacing = 2.5f;
    for (int i = 0; i < count; ++i) {
        Json copy = soldier;
        copy["id"] = copy["name"] = "Asker" + std::to_string(i + 1);
        float x = (float(i % kColumns) - kColumns / 2.0f) * kSpacing;
        float z = (float(i / kColumns) - kColumns / 2.0f) * kSpacing;
        copy["transform"]["position"] = {x, 1, z};
        objects.push_back(copy);
    }
    level["objects"] = objects;
    return level;
}

void TenSecondsOfAThousandSoldiers(benchmark::State& state) {
    constexpr double kFrame = 1.0 / 60.0;
    constexpr int kFrames = 10 * 60;
    Json scene = levelWithSoldiers(1000);
    WorldOptions options;
    options.contentDir = STEPPE_SOURCE_DIR "/content";
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world(options);
        world.scenes().loadDocument(scene, "Level1-1000.json");
        world.step(kFrame); // the navigation mesh is built at the first frame: measured by SceneLoad
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            world.step(kFrame);
        frames += kFrames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(TenSecondsOfAThousandSoldiers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace steppe::bench

BENCHMARK_MAIN();
