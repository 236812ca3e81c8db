#include "platform/physics/TriggerTouch.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace steppe {

namespace {

// Farther from the surface than Bullet's own distance can be off by, so Bullet would answer the same.
constexpr double kDoubt = 1e-3;

struct Point {
    double x = 0, y = 0, z = 0;
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

// `p`, a point of the world, in the frame of `t`.
Point local(const btTransform& t, const btVector3& p) {
    const btMatrix3x3& r = t.getBasis();
    const btVector3& o = t.getOrigin();
    double dx = double(p.x()) - o.x(), dy = double(p.y()) - o.y(), dz = double(p.z()) - o.z();
    // The basis is a rotation: its transpose turns world into local.
    return {r[0][0] * dx + r[1][0] * dy + r[2][0] * dz, r[0][1] * dx + r[1][1] * dy + r[2][1] * dz,
            r[0][2] * dx + r[1][2] * dy + r[2][2] * dz};
}

// The nearest distance from the segment a-b to a box centred at the origin with these half extents. The
// squared distance is convex and quadratic between the points where the segment crosses a face's plane, so
// its least value is found piece by piece.
double segmentBoxDistance(Point a, Point b, const std::array<double, 3>& half) {
    const std::array<double, 3> from{a.x, a.y, a.z}, along{b.x - a.x, b.y - a.y, b.z - a.z};
    std::array<double, 8> cuts{};
    size_t count = 0;
    cuts[count++] = 0;
    cuts[count++] = 1;
    for (int i = 0; i < 3; ++i)
        if (along[size_t(i)] != 0)
            for (double side : {-1.0, 1.0}) {
                double t = (side * half[size_t(i)] - from[size_t(i)]) / along[size_t(i)];
                if (t > 0 && t < 1) cuts[count++] = t;
            }
    // At most eight: sorted in place.
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && cuts[j - 1] > cuts[j]; --j)
            std::swap(cuts[j - 1], cuts[j]);
    auto squared = [&](double t) {
        double sum = 0;
        for (size_t i = 0; i < 3; ++i) {
            double v = from[i] + t * along[i];
            double out = v > half[i] ? v - half[i] : v < -half[i] ? v + half[i] : 0;
            sum += out * out;
        }
        return sum;
    };
    double best = squared(0);
    for (size_t k = 0; k + 1 < count; ++k) {
        double t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        double mid = 0.5 * (t0 + t1), slope = 0, curve = 0;
        for (size_t i = 0; i < 3; ++i) {
            double v = from[i] + mid * along[i];
            double face = v > half[i] ? half[i] : v < -half[i] ? -half[i] : 0;
            if (face == 0) continue;
            slope += (from[i] - face) * along[i];
            curve += along[i] * along[i];
        }
        double t = curve > 0 ? std::clamp(-slope / curve, t0, t1) : t0;
        best = std::min({best, squared(t), squared(t1)});
    }
    return std::sqrt(best);
}

std::optional<bool> capsuleBox(const btCollisionObject& capsuleObject, const btCollisionObject& boxObject) {
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleObject.getCollisionShape());
    const auto& box = static_cast<const btBoxShape&>(*boxObject.getCollisionShape());
    if (capsule.getLocalScaling() != btVector3(1, 1, 1) || box.getLocalScaling() != btVector3(1, 1, 1))
        return std::nullopt;
    // Bullet's capsule is a segment swollen by its radius, its box a smaller box swollen by the margin.
    const btTransform& at = capsuleObject.getWorldTransform();
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btTransform& boxAt = boxObject.getWorldTransform();
    Point a = local(boxAt, at(axis)), b = local(boxAt, at(-axis));
    btVector3 core = box.getHalfExtentsWithoutMargin();
    double gap = segmentBoxDistance(a, b, {core.x(), core.y(), core.z()}) - double(capsule.getRadius()) -
                 double(box.getMargin());
    if (gap > kDoubt) return false;
    if (gap < -kDoubt) return true;
    return std::nullopt;
}

} // namespace

std::optional<bool> triggerTouch(const btCollisionObject& a, const btCollisionObject& b) {
    int ka = a.getCollisionShape()->getShapeType(), kb = b.getCollisionShape()->getShapeType();
    if (ka == CAPSULE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) return capsuleBox(a, b);
    if (kb == CAPSULE_SHAPE_PROXYTYPE && ka == BOX_SHAPE_PROXYTYPE) return capsuleBox(b, a);
    return std::nullopt;
}

} // namespace steppe
