// levelgen [--content DIR] [--check]: writes the game's scenes from the level table and its parts, or with
// --check tells which committed scenes differ from what it would write (exit 1).
#include "tools/levelgen/LevelGenerator.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string content = "content";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            std::cerr << "usage: levelgen [--content DIR] [--check]\n";
            return 2;
        }
    }
    try {
        steppe::levelgen::LevelGenerator generator(content);
        auto differing = generator.write(check);
        for (const std::string& name : differing)
            std::cout << name << ": differs from what the generator writes\n";
        return differing.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "levelgen: " << e.what() << '\n';
        return 2;
    }
}
