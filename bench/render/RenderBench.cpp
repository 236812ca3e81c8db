// Frame time of drawn scenes at 1280 x 720, before the fight and in its thick: Level1 and Level50 under the
// bot, and the crowded field of the 200-character stress level. Without a display it runs itself again under
// Xvfb with Mesa's software OpenGL, as the machines without a GPU do. `--cores N` (default 2) pins the
// benchmark to N cores and gives the software renderer N threads, so a figure says how many cores it had: the
// goal is 60 fps on one core, in the fight as before it.

#include "app/Autoplay.h"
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

// Frames drawn in each window, after ten drawn to settle.
int measuredFrames = 120;

// Draws `scene` from frame `from` for a window of frames and prints its median and slowest tenth. Frames
// before the window are played without drawing; under the bot when `bot` is set, as it plays the level.
void frames(benchmark::State& state, const std::string& scene, int from, bool bot, const char* moment) {
    for (auto _ : state) {
        WindowConfig config;
        config.vsync = false;
        Window window(config);
        WorldOptions options;
        options.contentDir = std::string(STEPPE_SOURCE_DIR) + "/content";
        options.sceneDirs = {std::string(STEPPE_SOURCE_DIR) + "/bench/scenes"};
        World world(options);
        if (bot) world.service<Autoplay>();
        world.service<Renderer>().attach(window.width(), window.height());
        world.scenes().loadNow(scene);
        for (int i = 0; i < from; ++i)
            world.step(1.0 / 60);
        for (int i = 0; i < 10; ++i) {
            window.pumpEvents(world);
            world.step(1.0 / 60);
            world.draw();
            window.swap();
        }
        std::vector<double> times;
        for (int i = 0; i < measuredFrames; ++i) {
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
        double median = times[times.size() / 2], slow = times[times.size() * 9 / 10];
        state.counters["median_ms"] = median;
        state.counters["fps"] = median > 0 ? 1000 / median : 0;
        std::printf(
            "%s %s (frames %d to %d%s): median frame %.2f ms (%.0f fps), slowest tenth from %.2f ms, at %d "
            "x %d on %d cores; goal 16.7 ms\n",
            scene.c_str(), moment, from + 10, from + 10 + measuredFrames, bot ? ", under the bot" : "",
            median, median > 0 ? 1000 / median : 0, slow, window.width(), window.height(),
            CPU_COUNT(&pinned));
    }
}

} // namespace

// Before the fight, and in its thick: Level1's first soldier met, Level50's battle at the wall, and
// Stress200's crowd packed round the hero.
BENCHMARK_CAPTURE(frames, Level1_before, std::string("Level1"), 0, true, "before the fight")->Iterations(1);
BENCHMARK_CAPTURE(frames, Level1_fight, std::string("Level1"), 200, true, "in the fight")->Iterations(1);
BENCHMARK_CAPTURE(frames, Level50_before, std::string("Level50"), 0, true, "before the fight")->Iterations(1);
BENCHMARK_CAPTURE(frames, Level50_fight, std::string("Level50"), 400, true, "in the fight")->Iterations(1);
BENCHMARK_CAPTURE(frames, Stress200_before, std::string("Stress200"), 0, false, "before the fight")
    ->Iterations(1);
BENCHMARK_CAPTURE(frames, Stress200_fight, std::string("Stress200"), 600, false, "in the fight")
    ->Iterations(1);

int main(int argc, char** argv) {
    // The run under Xvfb is told the count by the run that started it.
    const char* given = std::getenv("STEPPE_BENCH_CORES");
    int cores = given ? std::max(1, std::atoi(given)) : 2;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--cores" && i + 1 < argc) {
            cores = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        // The short pass of the test script draws a few frames a window.
        if (std::string(argv[i]).starts_with("--benchmark_min_time=") && std::atof(argv[i] + 21) < 0.1)
            measuredFrames = 20;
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
