#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/physics/ColliderShape.h"

namespace steppe {

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min;
    Vec3 max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// The shape of an object for collisions and triggers. A collider is static unless it, or an object above it,
// has a rigid body, a character controller or a navigation agent.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;

    // World-space bounds of the shape as it stands now.
    virtual Bounds worldBounds() const = 0;
    // The shape as it stands now, scaled by the object's lossy scale.
    virtual ColliderShape worldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Collider>& d);

private:
    friend class PhysicsWorld;
    int physicsEntry_ = -1;
};

} // namespace steppe
