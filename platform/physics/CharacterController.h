#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/physics/Collider.h"

namespace steppe {

// Where the last move touched something.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

// An upright capsule moved by code: slides along what it meets, climbs steps and walkable slopes, and stands
// still where it stands. It is its own collider and makes its object a mover.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45; // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;

    // Moves by `motion` (world units) at once; returns what it touched.
    CollisionFlags move(Vec3 motion);
    // Walks at `speed` (units per second, the vertical part ignored) for this frame, falling under gravity;
    // returns whether it stands on ground.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return any(flags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // Of the last move: what it covered over that frame's time.
    Vec3 velocity() const { return velocity_; }

    Bounds worldBounds() const override;
    ColliderShape worldShape() const override;

    void Awake() override;
    void OnDestroy() override;

    static void describe(Describe<CharacterController>& d);

private:
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_;
    float fallSpeed_ = 0;
};

} // namespace steppe
