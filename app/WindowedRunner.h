#pragma once

#include "app/HeadlessOptions.h"

#include <filesystem>

namespace steppe {

struct WindowedOptions {
    // Written after `frames` frames (the headless options' --frames, else 1), then the run ends.
    std::filesystem::path screenshot;
};

// Runs the game in a window: the same world, scenes and frame loop as the headless runner, with the
// window's events as input, the real clock as frame time, drawing and sound.
// Exit codes: 0 done, 2 no window, refused scene or option.
class WindowedRunner {
public:
    static int run(const HeadlessOptions& options, const WindowedOptions& window);
};

} // namespace steppe
