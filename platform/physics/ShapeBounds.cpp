/*
 * Finds how far a placed shape reaches from its centre along each world axis, then steps that far
 * both ways to make the box.
 */
#include "platform/physics/ShapeBounds.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {
Vec3 axisOf(int axis) {
    return axis == 0 ? Vec3::right() : axis == 2 ? Vec3::forward() : Vec3::up();
}
Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
} // namespace

Bounds shapeBounds(const ColliderShape& shape) {
    Vec3 reach;
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        // Summing the absolute parts of the turned half edges gives the farthest corner: half
        // extents of 1 turned 45 degrees about y reach about 1.41 in x and z.
        Vec3 x = absolute(shape.rotation * Vec3(shape.halfExtents.x, 0, 0));
        Vec3 y = absolute(shape.rotation * Vec3(0, shape.halfExtents.y, 0));
        Vec3 z = absolute(shape.rotation * Vec3(0, 0, shape.halfExtents.z));
        reach = x + y + z;
        break;
    }
    case ColliderShape::Kind::Sphere:
        reach = Vec3::one() * shape.radius;
        break;
    case ColliderShape::Kind::Capsule: {
        // Height includes both caps: height 2 with radius 0.5 leaves 0.5, and a height under twice
        // the radius leaves 0, a sphere.
        float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
        reach = absolute(shape.rotation * (axisOf(shape.axis) * half)) + Vec3::one() * shape.radius;
        break;
    }
    }
    return {shape.center - reach, shape.center + reach};
}

} // namespace steppe
