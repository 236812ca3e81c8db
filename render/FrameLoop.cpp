/*
 * Runs a frame callback until it returns false and then an end callback, in a plain loop on the
 * desktop and from the browser's animation frames under Emscripten.
 */
#include "render/FrameLoop.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace steppe {

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoop {
    std::function<bool()> frame;
    std::function<int()> end;
};

void browserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->frame()) return;
    // Cancelled before the loop object is deleted, so no later animation frame is handed a
    // dangling pointer.
    emscripten_cancel_main_loop();
    const int code = loop->end();
    delete loop;
    const std::string tell = "if (Module.onGameEnd) Module.onGameEnd(" + std::to_string(code) + ")";
    emscripten_run_script(tell.c_str());
}
} // namespace
#endif

int FrameLoop::run(std::function<bool()> frame, std::function<int()> end) {
#ifdef __EMSCRIPTEN__
    // The caller's objects stay where they are: the simulated endless loop leaves their stack in place.
    auto* loop = new BrowserLoop{std::move(frame), std::move(end)};
    // Rate 0 follows the browser's animation frames; the final 1 abandons this call by a throw.
    emscripten_set_main_loop_arg(browserFrame, loop, 0, 1);
    return 0; // not reached
#else
    while (frame()) {
    }
    return end();
#endif
}

void FrameLoop::waitUntil(std::chrono::steady_clock::time_point when) {
#ifdef __EMSCRIPTEN__
    (void)when;
#else
    std::this_thread::sleep_until(when);
#endif
}

} // namespace steppe
