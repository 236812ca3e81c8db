#pragma once

class btConvexShape;
class btCollisionObject;
class btTransform;

namespace steppe {

// Whether a capsule carried in a straight line from one pose to another, without turning, stays clearly apart
// from another object's capsule all the way, so that Bullet's sweep could not meet it either. False whenever
// that is not certain: near contact, for capsules that are not side by side, and for other shapes.
bool sweepClearlyMisses(const btConvexShape& cast, const btTransform& from, const btTransform& to,
                        const btCollisionObject& other);

} // namespace steppe
