// Frame time of drawn scenes at 1280 x 720: Level1, and the crowded field of the 200-character stress level,
// as they open; then Level1, Level50 and the crowded field in their fights, played by the bot up to the first
// blow and through the frames measured.
// Without a display it runs itself again under Xvfb with Mesa's software OpenGL, as the machines without a
// GPU do. `--cores N` (default 2) pins the benchmark to N cores and gives the software renderer N threads, so
// a figure says how many cores it had: the goals are Level1 at 60 fps on two, Stress200 on four.

#include "app/Autoplay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "render/Renderer.h"
#include "render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace steppe;

namespace {

cpu_set_t pinned;

// The first `cores` cores this process may use, for it and every thread it starts from now on.
void pin(int cores) {
    cpu_set_t allowed;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    sched_setaffinity(0, sizeof pinned, &pinned);
}

// Until an enemy stands within a sword's reach or two of the hero, at most a minute of play.
void playToTheFight(World& world) {
    for (int frame = 0; frame < 3600; ++frame) {
        world.step(1.0 / 60);
        GameObject* hero = world.findWithTag("Player");
        if (!hero) continue;
        for (GameObject* enemy : world.findAllWithTag("Enemy"))
            if ((enemy->transform().position() - hero->transform().position()).magnitude() < 4) return;
    }
}

void frames(benchmark::State& state, const std::string& scene, bool inTheFight = false) {
    WindowConfig config;
    config.vsync = false;
    Window window(config);
    WorldOptions options;
    options.contentDir = std::string(STEPPE_SOURCE_DIR) + "/content";
    options.sceneDirs = {std::string(STEPPE_SOURCE_DIR) + "/bench/scenes"};
    World world(options);
    if (inTheFight) world.service<Autoplay>();
    world.service<Renderer>().attach(window.width(), window.height());
    world.scenes().loadNow(scene);
    if (inTheFight) playToTheFight(world);
    for (int i = 0; i < 10; ++i) {
        window.pumpEvents(world);
        world.step(1.0 / 60);
        world.draw();
        window.swap();
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        window.pumpEvents(world);
        world.step(1.0 / 60);
        world.draw(); // the window's own call: stepping alone draws nothing
        window.swap();
        window.finish(); // the frame is drawn, not just queued
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["fps"] = median > 0 ? 1000 / median : 0;
    std::printf("%s%s: median frame %.2f ms (%.0f fps) at %d x %d on %d cores; goal 16.7 ms\n", scene.c_str(),
                inTheFight ? " in the fight" : "", median, median > 0 ? 1000 / median : 0, window.width(),
                window.height(), CPU_COUNT(&pinned));
}

void Level1(benchmark::State& state) {
    frames(state, "Level1");
}
void CrowdedField(benchmark::State& state) {
    frames(state, "Stress200");
}
void Level1Fight(benchmark::State& state) {
    frames(state, "Level1", true);
}
void Level50Fight(benchmark::State& state) {
    frames(state, "Level50", true);
}
void CrowdedFieldFight(benchmark::State& state) {
    frames(state, "Stress200", true);
}

} // namespace

BENCHMARK(Level1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(CrowdedField)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(Level1Fight)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(Level50Fight)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(CrowdedFieldFight)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv) {
    // The run under Xvfb is told the count by the run that started it.
    const char* given = std::getenv("STEPPE_BENCH_CORES");
    int cores = given ? std::max(1, std::atoi(given)) : 2;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--cores" && i + 1 < argc)
            cores = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    // Before Xvfb and Mesa start, so their threads keep to the same cores.
    pin(cores);
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    setenv("STEPPE_BENCH_CORES", std::to_string(cores).c_str(), 1);
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("STEPPE_BENCH_UNDER_XVFB")) {
        setenv("STEPPE_BENCH_UNDER_XVFB", "1", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x720x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
