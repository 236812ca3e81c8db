#pragma once

#include <optional>
#include <string>

namespace steppe {

// The window's own libraries (SDL, FreeType, HarfBuzz, FriBidi), opened on first use rather than at process
// start: a headless run never draws, plays sound or shapes text, and loading them and all they pull in
// (X11, Wayland, PulseAudio, GLib, ...) was most of its start-up time.
class WindowLibraries {
public:
    // Opens them all now; the reason when one is missing, so the window can say why it cannot start.
    static std::optional<std::string> load();
};

} // namespace steppe
