#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/physics/Movable.h"

namespace steppe {

// Moves its object under gravity and its velocity, stopped by solid colliders; a kinematic body only
// follows its transform. Colliders on the object and below it move with the body.
class Rigidbody : public Movable {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0; // share of the velocity lost per second
    Vec3 velocity;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void describe(Describe<Rigidbody>& d);
};

} // namespace steppe
