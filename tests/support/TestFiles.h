#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace steppe {

// A file's bytes, or nothing when it is missing: what a run left behind, looked at after it.
inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A trace file's lines, each parsed.
inline std::vector<nlohmann::json> traceOf(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The levels the game ships, from Level1 on without a gap.
inline int shippedLevels() {
    int n = 0;
    while (std::filesystem::exists(std::filesystem::path(STEPPE_SOURCE_DIR) / "content/scenes" /
                                   ("Level" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

} // namespace steppe
