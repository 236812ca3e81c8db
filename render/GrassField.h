#pragma once

#include "platform/engine/Math.h"

namespace steppe {

class SolidBatch;

// Low tufts of grass over open ground, scattered the same way every frame from their place alone (no
// random draws, nothing in the scene) and only near the eye.
class GrassField {
public:
    // The ground's top face: its centre, half its width and depth, and its colour.
    static void scatter(Vec3 top, float halfWidth, float halfDepth, Color ground, Vec3 eye,
                        SolidBatch& batch);
};

} // namespace steppe
