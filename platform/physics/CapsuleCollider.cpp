/*
 * Describes a capsule's fields and works out its world shape, with separate scaling along and
 * across its axis.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ShapeBounds.h"

#include <algorithm>
#include <cmath>

namespace steppe {

STEPPE_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherits<Collider>();
    d.field("radius", &CapsuleCollider::radius).atLeast(0);
    d.field("height", &CapsuleCollider::height).atLeast(0);
    d.field("direction", &CapsuleCollider::direction).range(0, 2);
}

ColliderShape CapsuleCollider::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = transform().transformPoint(center);
    shape.rotation = transform().rotation();
    // Code can set direction past the described range, and the axis indexes along[] below.
    shape.axis = std::clamp(direction, 0, 2);
    Vec3 s = transform().lossyScale();
    float along[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    // The larger scale across the axis sets the radius: scale (1, 2, 3) along y turns radius 0.5
    // into 1.5 and height 2 into 4.
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != shape.axis) across = std::max(across, along[i]);
    shape.radius = radius * across;
    // The caps stay whole even when the capsule is shorter than its width.
    shape.height = std::max(height * along[shape.axis], 2 * shape.radius);
    return shape;
}

Bounds CapsuleCollider::worldBounds() const {
    return shapeBounds(worldShape());
}

} // namespace steppe
