/*
 * Builds, combines and converts rotations held as quaternions, and turns directions with them.
 * Angles arrive and leave in degrees, with radians used just around the trigonometric calls.
 * euler() and rotateTowards() are built on angleAxis(), and eulerAngles() reverses euler().
 * Directions too short to normalise fall back to identity or to the other direction.
 */
#include "platform/engine/Math.h"

#include <algorithm>

namespace steppe {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    // A quaternion stores half the angle: 90 degrees about up gives sin 45 = cos 45 = 0.707 in y
    // and w.
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)}.normalized();
}

Quat Quat::euler(Vec3 d) {
    // A product applies its right-hand factor first, so the roll stands last.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    // A shorter form of q * v * inverse(q), which holds only for a unit quaternion; any other
    // length would distort the result.
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-9f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r == Vec3::zero()) {
        // Looking straight up or down: any right vector perpendicular to f will do.
        r = cross(Vec3::forward(), f).normalized();
        if (r == Vec3::zero()) r = Vec3::right();
    }
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Here s is four times w, and a positive trace keeps it above 2. The other branches solve
    // first for the component with the largest diagonal entry, so the divisor stays well away from
    // zero.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 rotateTowards(Vec3 from, Vec3 to, float maxDegrees) {
    Vec3 a = from.normalized();
    Vec3 b = to.normalized();
    if (a == Vec3::zero()) return b;
    if (b == Vec3::zero()) return a;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f)) * kRadToDeg;
    if (angle <= maxDegrees) return b;
    Vec3 axis = cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) axis = Vec3::up();
    return (Quat::angleAxis(maxDegrees, axis) * a).normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations are blended linearly, because sinTheta below would be close to zero
    // as a divisor.
    if (cosTheta > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(cosTheta);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized(), t = to.normalized();
    if (f == Vec3::zero() || t == Vec3::zero()) return identity();
    float d = dot(f, t);
    if (d > 0.99999f) return identity();
    // Opposite directions leave no usable cross product, so a half turn about any perpendicular
    // axis serves. Right fails as a helper when f lies along x, hence the second try with up.
    if (d < -0.99999f) {
        Vec3 axis = cross(Vec3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vec3::up(), f);
        return angleAxis(180, axis);
    }
    Vec3 c = cross(f, t);
    // The cross product has length sin and w is 1 + cos, which is the half-angle quaternion but
    // for its length. At 90 degrees both are 1, normalised to 0.707.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): yaw about y, pitch about x, roll about z.
    float sinPitch = 2 * (w * x - y * z);
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    float roll = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    // Negative angles move up a full turn: -90 comes out as 270.
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

float angleBetween(Quat a, Quat b) {
    // The sign is dropped because q and -q are the same rotation.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

} // namespace steppe
