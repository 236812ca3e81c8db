/*
 * Places the sphere in the world from its object's transform, and takes its bounds from that same
 * placed shape so the two agree on centre and radius.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/ShapeBounds.h"

#include <algorithm>
#include <cmath>

namespace steppe {

STEPPE_COMPONENT(SphereCollider)

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.inherits<Collider>();
    d.field("radius", &SphereCollider::radius).atLeast(0);
}

ColliderShape SphereCollider::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = transform().transformPoint(center);
    shape.rotation = transform().rotation();
    // Absolute values keep a mirrored axis from giving a negative radius: radius 0.5 under scale
    // (1, -3, 2) becomes 1.5.
    Vec3 s = transform().lossyScale();
    // A sphere stays round: the largest scale axis wins.
    shape.radius = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return shape;
}

Bounds SphereCollider::worldBounds() const {
    return shapeBounds(worldShape());
}

} // namespace steppe
