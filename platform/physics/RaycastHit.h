#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace steppe {

// The first collider a ray or a swept shape meets.
struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point;
    Vec3 normal;
    float distance = 0;

    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

} // namespace steppe
