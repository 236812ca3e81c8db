#pragma once

#include <cstdlib>
#include <string>

namespace steppe {

inline bool haveVirtualDisplay() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// The command on a private virtual display of its own (the script picks a free one without racing the tests
// beside it), with Mesa's software OpenGL and no sound device.
inline std::string onVirtualDisplay(const std::string& command, int width = 1280, int height = 720) {
    return std::string(STEPPE_SOURCE_DIR) + "/tests/support/on-virtual-display.sh " + std::to_string(width) +
           "x" + std::to_string(height) + " env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " + command;
}

} // namespace steppe
