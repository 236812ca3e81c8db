#pragma once

#include "platform/engine/Math.h"

namespace steppe {

// A half-line: what a camera casts through a screen point and what physics ray casts take.
struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

} // namespace steppe
