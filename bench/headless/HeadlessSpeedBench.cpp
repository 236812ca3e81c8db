// How fast levels run headless under the bot, as its CI job plays them: the game process from start to the
// level's win, with and without a trace file, neither profiled (the profiler's clock at every call slows the
// game by a third). Prints × real time (game seconds a wall second) and the trace writer's share of the
// frame, from a third, profiled run with the trace. Levels are looked up in --scenes DIR (before the
// benchmark's flags), then content/scenes.

#include "bench/support/BenchMain.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
std::vector<fs::path> sceneDirs = {STEPPE_SOURCE_DIR "/content/scenes"};
// The short pass of the test script plays each level only this long.
double seconds = 300;

struct Run {
    bool ok = false;
    double wall = 0;     // s
    double gameTime = 0; // s
    double traceShare = 0;
};

Run play(const fs::path& scene, const std::string& level, bool trace, bool profiled) {
    fs::path work = fs::temp_directory_path() / ("steppe-speed-" + std::to_string(::getpid()));
    fs::create_directories(work / "data");
    std::string command =
        std::string("'") + STEPPE_BINARY +
        "' --headless --content '" STEPPE_SOURCE_DIR "/content' --scene '" + scene.string() +
        "' --autoplay --data-dir '" + (work / "data").string() + "' --until analytics:" + level +
        "Completed --seconds " + std::to_string(seconds) +
        (profiled ? " --profile '" + (work / "profile.json").string() + "'" : std::string()) +
        (trace ? " --trace '" + (work / "trace.jsonl").string() + "'" : std::string()) + " > '" +
        (work / "out").string() + "' 2>&1";
    Run run;
    auto start = Clock::now();
    int status = std::system(command.c_str());
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream out(work / "out");
    std::string line;
    while (std::getline(out, line))
        if (line.starts_with("summary: ")) {
            auto at = line.find(" s game time");
            auto from = line.rfind(", ", at);
            if (at != std::string::npos && from != std::string::npos)
                run.gameTime = std::atof(line.substr(from + 2, at - from - 2).c_str());
        }
    // An --until not met (the short pass) still played its seconds.
    run.ok = (status == 0 || WEXITSTATUS(status) == 1) && run.gameTime > 0;
    try {
        steppe::Json profile = profiled ? steppe::JsonFile::read(work / "profile.json") : steppe::Json();
        if (profiled)
            for (const auto& phase : profile["phases"])
                if (phase["phase"] == "trace writing") run.traceShare = phase["share"].get<double>();
    } catch (const std::exception&) {
    }
    fs::remove_all(work);
    return run;
}

void HeadlessSpeed(benchmark::State& state, const std::string& level) {
    fs::path scene;
    for (const fs::path& dir : sceneDirs)
        if (fs::is_regular_file(dir / (level + ".json"))) {
            scene = dir / (level + ".json");
            break;
        }
    if (scene.empty()) {
        state.SkipWithError((level + " is not generated yet (levelgen)").c_str());
        return;
    }
    for (auto _ : state) {
        Run plain = play(scene, level, false, false);
        Run traced = play(scene, level, true, false);
        Run profiled = play(scene, level, true, true);
        if (!plain.ok || !traced.ok || !profiled.ok) {
            state.SkipWithError((level + ": the run failed").c_str());
            return;
        }
        std::printf(
            "\n%s under the bot, %.1f s of game time: %.0fx real time without a trace, %.0fx with one "
            "(goal at least 20x), both unprofiled; the trace writer %.2f%% of the frame (a profiled run)\n",
            level.c_str(), traced.gameTime, plain.gameTime / plain.wall, traced.gameTime / traced.wall,
            100 * profiled.traceShare);
        state.counters["x_real_time"] = plain.gameTime / plain.wall;
        state.counters["x_real_time_traced"] = traced.gameTime / traced.wall;
    }
}
BENCHMARK_CAPTURE(HeadlessSpeed, Level1, std::string("Level1"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeadlessSpeed, Level30, std::string("Level30"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeadlessSpeed, Level60, std::string("Level60"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0 && std::atof(argv[i] + 21) < 0.1)
            seconds = 3;
    return steppe::runWithSceneDirs(argc, argv, sceneDirs);
}
