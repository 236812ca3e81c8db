#pragma once

#include <optional>

class btCollisionObject;

namespace steppe {

// Whether two placed Bullet objects touch, for a trigger that needs only yes or no: worked out for a capsule
// and a box, and for two boxes, and answered only when the shapes are clearly apart or clearly sunk into each
// other.
// Near the surface, and for other shapes, it gives no answer and Bullet's contact points decide.
std::optional<bool> triggerTouch(const btCollisionObject& a, const btCollisionObject& b);

} // namespace steppe
