#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace steppe {

class Window;

// A test's raw device events for the window: each pushed into SDL's queue before the window reads the events
// for the step of its frame (or the first display frame after it), so it takes the real path from SDL event
// to the input layer. A JSON list of
//   {"frame": N, "key": "w", "down": true}
//   {"frame": N, "mouseMotion": {"x": 10, "y": 20, "xrel": 1, "yrel": 0}}        window points, y down
//   {"frame": N, "mouseButton": {"x": 10, "y": 20, "button": "left", "down": true}}
//   {"frame": N, "finger": {"phase": "down", "x": 0.5, "y": 0.5, "id": 7}}      0..1 of the window
//   {"frame": N, "controllerAxis": {"axis": "leftx", "value": 32767}}
//   {"frame": N, "controllerButton": {"button": 5, "down": true}}
//   {"frame": N, "resize": {"width": 800, "height": 600}}
//   {"frame": N, "focus": false}                                                  the window's focus
//   {"frame": N, "quit": true}
// in frame order. A file that does not say one of these throws std::runtime_error naming the entry.
class SdlEventScript {
public:
    explicit SdlEventScript(const std::filesystem::path& file);
    ~SdlEventScript();
    SdlEventScript(const SdlEventScript&) = delete;
    SdlEventScript& operator=(const SdlEventScript&) = delete;

    // Pushes the events of every frame up to `frame` (counted from 1) not pushed yet.
    void pushDue(int frame, Window& window);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
