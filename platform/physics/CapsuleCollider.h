#pragma once

#include "platform/physics/Collider.h"

namespace steppe {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z: the axis the capsule stands along

    Bounds worldBounds() const override;
    ColliderShape worldShape() const override;
    static void describe(Describe<CapsuleCollider>& d);
};

} // namespace steppe
