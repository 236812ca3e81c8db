/*
 * A ball whose radius is in local units until worldShape scales it by the object's transform.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace steppe {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Bounds worldBounds() const override;
    ColliderShape worldShape() const override;
    static void describe(Describe<SphereCollider>& d);
};

} // namespace steppe
