#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace steppe {

// Runs the benchmarks after taking each "--scenes DIR" out of the arguments, looked in before the folders
// already listed (the benchmark library refuses flags it does not know).
inline int runWithSceneDirs(int argc, char** argv, std::vector<std::filesystem::path>& sceneDirs) {
    std::vector<char*> args = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scenes") == 0 && i + 1 < argc)
            sceneDirs.insert(sceneDirs.begin(), argv[++i]);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace steppe
