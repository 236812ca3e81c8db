#pragma once

#include "platform/engine/Math.h"

namespace steppe {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. Positions are screen pixels, origin lower-left, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    // Movement since the last frame; zero in the frame the touch began.
    Vec2 deltaPosition;
};

} // namespace steppe
