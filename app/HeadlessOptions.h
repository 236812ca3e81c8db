#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace steppe {

// The command line of a run, headless or in a window.
struct HeadlessOptions {
    // The launch scene: the splash, which leads to the menu.
    std::string scene = "Splash";
    double fps = 60;
    std::optional<int> frames;
    std::optional<double> seconds;
    // "won" or "lost" with no name: the scene's outcome, whatever it is called; else a trace line's kind.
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
    // `--profile [FILE]`: the frame's budget report at the end, a table on stdout or JSON in the file.
    bool profile = false;
    std::filesystem::path profileFile;
    // The screen's size: the window's at start, or the headless run's for layout and pointers.
    int width = 1280;
    int height = 720;
    // Records the session into this folder (the window records by default into the data folder).
    std::filesystem::path record;
    // `--memory-log FILE`: after each frame a scene activated in, a line of the engine's counts and the
    // resident size (the soak's check that memory stays flat).
    std::filesystem::path memoryLog;
};

} // namespace steppe
