#include "platform/physics/SweepMiss.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

// Bullet's sweep meets a shape once their distance falls to a millimetre; this keeps clear of that and of
// its rounding.
constexpr double kDoubt = 5e-3;
// Capsules turned further apart than this are left to Bullet.
constexpr double kMostTilt = 1e-3;

struct Vec3d {
    double x = 0, y = 0, z = 0;
};
Vec3d operator+(Vec3d a, Vec3d b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3d operator-(Vec3d a, Vec3d b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3d operator*(Vec3d a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(Vec3d a, Vec3d b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3d inDoubles(const btVector3& v) {
    return {double(v.x()), double(v.y()), double(v.z())};
}
Vec3d axisOf(const btTransform& at, int upAxis) {
    return inDoubles(at.getBasis().getColumn(upAxis));
}

} // namespace

bool sweepClearlyMisses(const btConvexShape& cast, const btTransform& from, const btTransform& to,
                        const btCollisionObject& other) {
    const btCollisionShape& otherShape = *other.getCollisionShape();
    if (cast.getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
        otherShape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return false;
    const auto& a = static_cast<const btCapsuleShape&>(cast);
    const auto& b = static_cast<const btCapsuleShape&>(otherShape);
    if (a.getLocalScaling() != btVector3(1, 1, 1) || b.getLocalScaling() != btVector3(1, 1, 1)) return false;
    if (!(from.getBasis() == to.getBasis())) return false;

    // Both are segments swollen by their radius. With the axes side by side, the distance splits into the
    // part across the axes and the part along them, and the least of each over the sweep bounds it from
    // below.
    const btTransform& at = other.getWorldTransform();
    Vec3d u = axisOf(at, b.getUpAxis()), uA = axisOf(from, a.getUpAxis());
    Vec3d cross{u.y * uA.z - u.z * uA.y, u.z * uA.x - u.x * uA.z, u.x * uA.y - u.y * uA.x};
    double tilt = std::sqrt(dot(cross, cross));
    if (tilt > kMostTilt) return false;
    double halfA = double(a.getHalfHeight()), halfB = double(b.getHalfHeight());
    // A slightly turned axis moves the moving capsule's ends by at most this from the side-by-side one.
    double slack = 1.01 * tilt * halfA;

    Vec3d start = inDoubles(from.getOrigin()) - inDoubles(at.getOrigin());
    Vec3d move = inDoubles(to.getOrigin()) - inDoubles(from.getOrigin());
    double along = dot(start, u), alongMove = dot(move, u);
    Vec3d across = start - u * along, acrossMove = move - u * alongMove;

    double moveSquared = dot(acrossMove, acrossMove);
    double t = moveSquared > 0 ? std::clamp(-dot(across, acrossMove) / moveSquared, 0.0, 1.0) : 0.0;
    Vec3d nearest = across + acrossMove * t;
    double acrossSquared = dot(nearest, nearest);

    double reach = halfA + halfB;
    double lo = std::min(along, along + alongMove), hi = std::max(along, along + alongMove);
    double alongGap = hi < -reach ? -reach - hi : lo > reach ? lo - reach : 0.0;

    double gap =
        std::sqrt(acrossSquared + alongGap * alongGap) - double(a.getRadius()) - double(b.getRadius());
    return gap - slack > kDoubt;
}

} // namespace steppe
