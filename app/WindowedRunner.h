#pragma once

#include "app/HeadlessOptions.h"

#include <filesystem>

namespace steppe {

struct WindowedOptions {
    // Written after `frames` frames (the headless options' --frames, else 1), then the run ends.
    std::filesystem::path screenshot;
    // Without it every session is recorded under recordings/ in the data folder.
    bool noRecord = false;
    // The frame-rate display from the start (F3 shows and hides it).
    bool showFps = false;
    // Test only: raw SDL events pushed into SDL's queue at given display frames.
    std::filesystem::path sdlEvents;
    // Loads the start scene again whenever its file is saved; a refused save is shown and the last good
    // scene plays on. A watched session is not recorded: a replay could not know of the edits.
    bool watch = false;
};

// Runs the game in a window: the same world, scenes and fixed frame time as the headless runner, with the
// window's events as input, drawing and sound. The wall clock only says how many steps a display frame
// takes, so the trace is what a headless run fed the same input would write.
// Exit codes: 0 done, 2 no window, refused scene or option.
class WindowedRunner {
public:
    static int run(const HeadlessOptions& options, const WindowedOptions& window);
};

} // namespace steppe
