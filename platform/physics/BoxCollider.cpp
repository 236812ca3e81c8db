/*
 * Describes a box to the scene loader and works out its scaled, turned shape in the world, from
 * which its bounds follow.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeBounds.h"

#include <cmath>

namespace steppe {

namespace {
void checkSize(const BoxCollider& box, ValidationReport& report) {
    // Negating the whole test also refuses NaN, which fails each comparison.
    if (!(box.size.x >= 0 && box.size.y >= 0 && box.size.z >= 0))
        report.refuse("field size: a box's sides are 0 or more");
}
} // namespace

STEPPE_COMPONENT(BoxCollider)

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.inherits<Collider>();
    d.field("size", &BoxCollider::size);
    d.check(&checkSize);
}

ColliderShape BoxCollider::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = transform().transformPoint(center);
    shape.rotation = transform().rotation();
    Vec3 s = scale(size, transform().lossyScale()) * 0.5f;
    // A mirrored object has a negative scale: size 2 at scale -3 gives a half extent of 3.
    shape.halfExtents = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    return shape;
}

Bounds BoxCollider::worldBounds() const {
    return shapeBounds(worldShape());
}

} // namespace steppe
