#pragma once

#include "platform/engine/Math.h"

namespace steppe {

// A collider's shape as it stands in the world: scaled sizes, world centre and rotation.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center;
    Quat rotation;
    Vec3 halfExtents; // box
    float radius = 0; // sphere, capsule
    float height = 0; // capsule, end to end, caps included
    int axis = 1;     // capsule: 0 x, 1 y, 2 z
};

} // namespace steppe
