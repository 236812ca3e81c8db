#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace steppe {

// What a collision-enter reaction learns about the contact, seen from the receiving object.
struct Collision {
    Ref<Collider> collider; // the other object's collider
    Vec3 point;             // where they touch, in the world
    Vec3 normal;            // points from the other collider towards the receiver
    Vec3 relativeVelocity;  // the receiver's velocity minus the other's

    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

} // namespace steppe
