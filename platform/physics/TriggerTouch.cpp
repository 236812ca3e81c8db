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

// The point of a box centred at the origin with these half extents nearest to `p`.
Point clampTo(Point p, const std::array<double, 3>& half) {
    return {std::clamp(p.x, -half[0], half[0]), std::clamp(p.y, -half[1], half[1]),
            std::clamp(p.z, -half[2], half[2])};
}

// Two boxes, as Bullet meets them: smaller boxes swollen by their margins, so they touch when the smaller
// ones come nearer than the two margins. Apart when an axis that separates boxes (a face of either, or a
// crossing of their edges) holds the smaller ones further apart than that; sunk when points of the two lie
// clearly nearer, found by stepping from one box to the nearest point of the other and back.
std::optional<bool> boxBox(const btCollisionObject& firstObject, const btCollisionObject& secondObject) {
    const auto& first = static_cast<const btBoxShape&>(*firstObject.getCollisionShape());
    const auto& second = static_cast<const btBoxShape&>(*secondObject.getCollisionShape());
    if (first.getLocalScaling() != btVector3(1, 1, 1) || second.getLocalScaling() != btVector3(1, 1, 1))
        return std::nullopt;
    const btVector3 coreA = first.getHalfExtentsWithoutMargin(), coreB = second.getHalfExtentsWithoutMargin();
    const std::array<double, 3> a{coreA.x(), coreA.y(), coreA.z()}, b{coreB.x(), coreB.y(), coreB.z()};
    const double reach = double(first.getMargin()) + double(second.getMargin());
    const btTransform& at = firstObject.getWorldTransform();
    const btTransform& bt = secondObject.getWorldTransform();
    // The second box's centre and axes in the first one's frame.
    const Point d = local(at, bt.getOrigin());
    double r[3][3], q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = double(at.getBasis()[0][i]) * bt.getBasis()[0][j] +
                      double(at.getBasis()[1][i]) * bt.getBasis()[1][j] +
                      double(at.getBasis()[2][i]) * bt.getBasis()[2][j];
            q[i][j] = std::fabs(r[i][j]);
        }
    // Along an axis `length` long, the centres `between` apart and the boxes reaching `extent` together.
    bool apart = false;
    auto axis = [&](double between, double extent, double length) {
        apart = apart || std::fabs(between) - extent > (reach + kDoubt) * length;
    };
    for (int i = 0; i < 3; ++i)
        axis(d[i], a[size_t(i)] + b[0] * q[i][0] + b[1] * q[i][1] + b[2] * q[i][2], 1);
    for (int j = 0; j < 3; ++j)
        axis(d[0] * r[0][j] + d[1] * r[1][j] + d[2] * r[2][j],
             b[size_t(j)] + a[0] * q[0][j] + a[1] * q[1][j] + a[2] * q[2][j], 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            axis(d[i2] * r[i1][j] - d[i1] * r[i2][j],
                 a[size_t(i1)] * q[i2][j] + a[size_t(i2)] * q[i1][j] + b[size_t(j1)] * q[i][j2] +
                     b[size_t(j2)] * q[i][j1],
                 std::sqrt(r[i1][j] * r[i1][j] + r[i2][j] * r[i2][j]));
        }
    if (apart) return false;
    // Points of the first box in its frame; of the second, turned into its own frame and back.
    auto intoSecond = [&](Point p) {
        Point v{p.x - d.x, p.y - d.y, p.z - d.z};
        return Point{r[0][0] * v.x + r[1][0] * v.y + r[2][0] * v.z,
                     r[0][1] * v.x + r[1][1] * v.y + r[2][1] * v.z,
                     r[0][2] * v.x + r[1][2] * v.y + r[2][2] * v.z};
    };
    auto fromSecond = [&](Point p) {
        return Point{d.x + r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z,
                     d.y + r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
                     d.z + r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z};
    };
    Point onFirst = clampTo(d, a), onSecond{};
    double nearest = 0;
    for (int step = 0; step < 4; ++step) {
        onSecond = fromSecond(clampTo(intoSecond(onFirst), b));
        onFirst = clampTo(onSecond, a);
        double dx = onSecond.x - onFirst.x, dy = onSecond.y - onFirst.y, dz = onSecond.z - onFirst.z;
        nearest = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    if (nearest < reach - kDoubt) return true;
    return std::nullopt;
}

} // namespace

std::optional<bool> triggerTouch(const btCollisionObject& a, const btCollisionObject& b) {
    int ka = a.getCollisionShape()->getShapeType(), kb = b.getCollisionShape()->getShapeType();
    if (ka == CAPSULE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) return capsuleBox(a, b);
    if (kb == CAPSULE_SHAPE_PROXYTYPE && ka == BOX_SHAPE_PROXYTYPE) return capsuleBox(b, a);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) return boxBox(a, b);
    return std::nullopt;
}

} // namespace steppe
