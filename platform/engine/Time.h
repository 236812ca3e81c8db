#pragma once

namespace steppe {

// The world's clock; delays, repeats and waits run on the scaled `time`.
struct Time {
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    int frameCount = 0;
};

} // namespace steppe
