#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeBounds.h"

#include <cmath>

namespace steppe {

STEPPE_COMPONENT(BoxCollider)

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.inherits<Collider>();
    d.field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = transform().transformPoint(center);
    shape.rotation = transform().rotation();
    Vec3 s = scale(size, transform().lossyScale()) * 0.5f;
    shape.halfExtents = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    return shape;
}

Bounds BoxCollider::worldBounds() const {
    return shapeBounds(worldShape());
}

} // namespace steppe
