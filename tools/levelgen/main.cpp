// levelgen [--content DIR] [--check] [--stress FILE]: writes the game's scenes from the level table and its
// parts, each with its navigation mesh baked beside it, or with --check tells which committed scenes differ
// from what it would write (exit 1). --stress writes the levels a stress description names
// (bench/stress.json) into the scenes folder beside it instead.
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/StressLevel.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string content = "content";
    std::string stress;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (arg == "--stress" && i + 1 < argc) {
            stress = argv[++i];
        } else {
            std::cerr << "usage: levelgen [--content DIR] [--check] [--stress FILE]\n";
            return 2;
        }
    }
    try {
        std::vector<std::string> differing;
        if (!stress.empty()) {
            steppe::levelgen::StressLevel levels(stress, content);
            levels.onWritten(steppe::levelgen::navigationBake(content));
            differing = levels.write(std::filesystem::path(stress).parent_path() / "scenes", check);
        } else {
            steppe::levelgen::LevelGenerator generator(content);
            generator.onWritten(steppe::levelgen::navigationBake(content));
            differing = generator.write(check);
        }
        for (const std::string& name : differing)
            std::cout << name << ": differs from what the generator writes\n";
        return differing.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "levelgen: " << e.what() << '\n';
        return 2;
    }
}
