/*
 * Builds the triangle lists of unit solids from flat faces, bands of revolution, half spheres and
 * discs. The pieces append corners with outward normals and pay no heed to winding; windOutwards
 * settles that as the last step of both public methods. A new shape therefore needs right normals
 * first and that call at the end.
 */
#include "render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

constexpr float kPi = 3.14159265358979f;
// Segments around a round solid and rings from pole to pole.
struct Detail {
    int segments = 20;
    int rings = 12;
};

// The corners must run round the edge in order, as the two triangles share the diagonal from a to
// c.
void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    for (Vec3 p : {a, b, c, a, c, d})
        out.push_back({p, n});
}

// One face of the unit box, square cells across it, at `level` along `axis`.
void face(std::vector<MeshVertex>& out, int axis, float level, Vec3 n, std::array<int, 3> cells) {
    // The cell count along the face's own axis plays no part. For axis 1 and cells {4, 1, 2} the
    // face has 2 cells along z and 4 along x, so 8 quads; a count below 1 is taken as 1.
    int across = std::max(cells[static_cast<size_t>((axis + 1) % 3)], 1);
    int down = std::max(cells[static_cast<size_t>((axis + 2) % 3)], 1);
    auto at = [&](int i, int j) {
        float p[3];
        p[axis] = level;
        p[(axis + 1) % 3] = float(i) / float(across) - 0.5f;
        p[(axis + 2) % 3] = float(j) / float(down) - 0.5f;
        return Vec3{p[0], p[1], p[2]};
    };
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j)
            quad(out, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), n);
}

void box(std::vector<MeshVertex>& out, std::array<int, 3> cells) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            float n[3] = {0, 0, 0};
            n[axis] = sign;
            face(out, axis, sign * 0.5f, {n[0], n[1], n[2]}, cells);
        }
}

// Turns every triangle to wind counter-clockwise seen from where its corners' normals point.
void windOutwards(std::vector<MeshVertex>& out) {
    for (size_t i = 0; i + 2 < out.size(); i += 3) {
        Vec3 facing = cross(out[i + 1].position - out[i].position, out[i + 2].position - out[i].position);
        Vec3 normals = out[i].normal + out[i + 1].normal + out[i + 2].normal;
        // Swapping two corners reverses the winding. A triangle of no area gives 0 and is left as
        // it is.
        if (dot(facing, normals) < 0) std::swap(out[i + 1], out[i + 2]);
    }
}

// A band of a surface of revolution between two (radius, height) profile points with their normals.
void band(std::vector<MeshVertex>& out, Detail d, float r0, float y0, Vec3 n0, float r1, float y1, Vec3 n1) {
    for (int s = 0; s < d.segments; ++s) {
        float a0 = 2 * kPi * s / d.segments, a1 = 2 * kPi * (s + 1) / d.segments;
        auto point = [](float r, float y, float a) { return Vec3{r * std::cos(a), y, r * std::sin(a)}; };
        // In a profile normal x is the part away from the axis and y the part along it; z is
        // ignored.
        auto normal = [](Vec3 n, float a) { return Vec3{n.x * std::cos(a), n.y, n.x * std::sin(a)}; };
        MeshVertex p00{point(r0, y0, a0), normal(n0, a0)}, p01{point(r0, y0, a1), normal(n0, a1)};
        MeshVertex p10{point(r1, y1, a0), normal(n1, a0)}, p11{point(r1, y1, a1), normal(n1, a1)};
        // At a pole the far edge shrinks to a point: its half of the band is a triangle of no area.
        if (std::fabs(r1) > 1e-6f)
            for (const MeshVertex& v : {p00, p10, p11})
                out.push_back(v);
        // This half keeps its area at a pole, where p11 is the tip.
        for (const MeshVertex& v : {p00, p11, p01})
            out.push_back(v);
    }
}

// Half a sphere of radius 0.5 whose equator sits at `centre`, upwards or downwards.
void halfSphere(std::vector<MeshVertex>& out, Detail d, float centre, float direction) {
    for (int r = 0; r < d.rings / 2; ++r) {
        // Steps the angle from the equator to the pole: 12 rings give 6 bands of 15 degrees. The
        // cosine at the pole may come out tiny instead of 0, hence the tolerance in band.
        float t0 = kPi / 2 * r / (d.rings / 2), t1 = kPi / 2 * (r + 1) / (d.rings / 2);
        Vec3 n0{std::cos(t0), direction * std::sin(t0), 0}, n1{std::cos(t1), direction * std::sin(t1), 0};
        band(out, d, 0.5f * n0.x, centre + 0.5f * n0.y, n0, 0.5f * n1.x, centre + 0.5f * n1.y, n1);
    }
}

void disc(std::vector<MeshVertex>& out, Detail d, float y, float facing) {
    for (int s = 0; s < d.segments; ++s) {
        float a0 = 2 * kPi * s / d.segments, a1 = 2 * kPi * (s + 1) / d.segments;
        Vec3 n{0, facing, 0};
        out.push_back({{0, y, 0}, n});
        out.push_back({{0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, n});
        out.push_back({{0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, n});
    }
}

} // namespace

std::vector<MeshVertex> MeshBuilder::build(ShapeKind kind, float capsuleHeight, int segments,
                                           std::array<int, 3> cells) {
    // Rings are three fifths of the segments rounded down to an even number, since each half
    // sphere takes half of them: 20 gives 12, and 9 gives 5, then 4. The floor of 2 leaves a half
    // sphere at least one band.
    Detail d{std::max(segments, 4), std::max(2, segments * 3 / 5 / 2 * 2)};
    std::vector<MeshVertex> out;
    switch (kind) {
    case ShapeKind::Box:
        box(out, cells);
        break;
    case ShapeKind::Sphere:
        halfSphere(out, d, 0, 1);
        halfSphere(out, d, 0, -1);
        break;
    case ShapeKind::Cylinder:
        band(out, d, 0.5f, -0.5f, {1, 0, 0}, 0.5f, 0.5f, {1, 0, 0});
        disc(out, d, 0.5f, 1);
        disc(out, d, -0.5f, -1);
        break;
    case ShapeKind::Capsule: {
        // The caps add 0.5 at either end, so height 3 leaves a tube from -1 to 1 and a solid from
        // -1.5 to 1.5. At height 1 or less the tube is flat and a sphere remains.
        float straight = std::max(capsuleHeight, 1.0f) - 1;
        band(out, d, 0.5f, -straight / 2, {1, 0, 0}, 0.5f, straight / 2, {1, 0, 0});
        halfSphere(out, d, straight / 2, 1);
        halfSphere(out, d, -straight / 2, -1);
        break;
    }
    case ShapeKind::Plane:
        face(out, 1, 0, {0, 1, 0}, cells);
        break;
    }
    windOutwards(out);
    return out;
}

std::vector<MeshVertex> MeshBuilder::dome(int segments) {
    // The same rounding as in build, so a dome matches the upper half of a sphere with equal
    // segments.
    Detail d{std::max(segments, 4), std::max(2, segments * 3 / 5 / 2 * 2)};
    std::vector<MeshVertex> out;
    halfSphere(out, d, 0, 1);
    windOutwards(out);
    return out;
}

} // namespace steppe
