#pragma once

#include <chrono>
#include <functional>

namespace steppe {

// Drives the window's display frames. On the desktop the game owns its loop; in the browser the page calls
// in once per animation frame, and the game's call stack is given up between frames.
class FrameLoop {
public:
    // Calls `frame` until it returns false, then `end`, whose exit code is returned. In the browser this
    // returns only the process's end; the page learns the exit code through `Module.onGameEnd`.
    static int run(std::function<bool()> frame, std::function<int()> end);
    // Before the next display frame: sleeps until `when` on the desktop; the browser's next animation frame
    // comes by itself.
    static void waitUntil(std::chrono::steady_clock::time_point when);
};

} // namespace steppe
