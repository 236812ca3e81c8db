/*
 * A collider shaped as a box, with full side lengths given before scaling.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace steppe {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();

    Bounds worldBounds() const override;
    ColliderShape worldShape() const override;
    static void describe(Describe<BoxCollider>& d);
};

} // namespace steppe
