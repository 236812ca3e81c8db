// Frame time of drawn scenes at 1280 x 720. Without a display it runs itself again under Xvfb with Mesa's
// software OpenGL, as the machines without a GPU do.

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "render/Renderer.h"
#include "render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace steppe;

namespace {

void frames(benchmark::State& state, const std::string& scene) {
    WindowConfig config;
    config.vsync = false;
    Window window(config);
    WorldOptions options;
    options.contentDir = std::string(STEPPE_SOURCE_DIR) + "/content";
    World world(options);
    world.service<Renderer>().attach(window.width(), window.height());
    world.scenes().loadNow(scene);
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
    std::printf("%s: median frame %.2f ms (%.0f fps) at %d x %d; goal 16.7 ms\n", scene.c_str(), median,
                median > 0 ? 1000 / median : 0, window.width(), window.height());
}

void Level1(benchmark::State& state) {
    frames(state, "Level1");
}
void CrowdedField(benchmark::State& state) {
    frames(state, std::string(STEPPE_SOURCE_DIR) + "/tests/fixtures/render/Crowd.json");
}

} // namespace

BENCHMARK(Level1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(CrowdedField)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv) {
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
