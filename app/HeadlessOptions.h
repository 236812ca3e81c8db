#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace steppe {

// The command line of a run, headless or in a window.
struct HeadlessOptions {
    std::string scene = "Level1";
    double fps = 60;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::string untilKind;
    std::string untilName;
    std::filesystem::path input;
    std::filesystem::path trace;
    // Empty: the stores stay in memory (headless runs never touch the player's own saves).
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::vector<std::filesystem::path> sceneDirs;
    std::string language = "en";
    std::optional<int> memoryMb;
    bool offline = false;
    uint32_t seed = 1;
    // The autoplay bot plays, through the input layer.
    bool autoplay = false;
    // The screen's size: the window's at start, or the headless run's for layout and pointers.
    int width = 1280;
    int height = 720;
};

} // namespace steppe
