#pragma once

#include "platform/engine/Math.h"

namespace steppe {

// What a widget's pointer and drag handlers are told. Screen pixels, origin lower-left, y up.
struct PointerEvent {
    // The finger's id, or -1 for the mouse; scripted drags by object name use -2.
    int pointerId = 0;
    Vec2 position;
    // Movement since the previous event of this pointer.
    Vec2 delta;
    Vec2 pressPosition;
};

} // namespace steppe
