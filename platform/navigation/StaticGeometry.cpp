/*
 * Turns the scene's fixed colliders into one triangle list in world space. collect walks the
 * active objects and hands each accepted collider to addBox or addCapsule, which place their
 * points with the object's transform. Those go through addVertex, which also grows the bounds, and
 * then join the returned indices up with addTriangle, so vertices come before the triangles that
 * use them. The shapes are convex, and addTriangle depends on that to work out which side is
 * outside.
 */
#include "platform/navigation/StaticGeometry.h"

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Movable.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace steppe {

namespace {

bool isStaticSolid(const Collider& collider) {
    return collider.isActiveAndEnabled() && !collider.isTrigger &&
           collider.gameObject().getComponentInParent<Movable>() == nullptr;
}

} // namespace

StaticGeometry StaticGeometry::collect(const World& world) {
    StaticGeometry geometry;
    for (GameObject* object : world.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (Collider* collider : object->getComponents<Collider>()) {
            if (!isStaticSolid(*collider)) continue;
            const Transform& t = object->transform();
            // Collider kinds other than these three match no branch and add no triangles.
            if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
                geometry.addBox(t, box->center, box->size);
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
                // A height of twice the radius leaves no straight part between the caps, so the
                // direction passed here does not change the sphere's form.
                geometry.addCapsule(t, sphere->center, sphere->radius, 2 * sphere->radius, 1);
            } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
                geometry.addCapsule(t, capsule->center, capsule->radius, capsule->height, capsule->direction);
            }
        }
    }
    return geometry;
}

int StaticGeometry::addVertex(Vec3 v) {
    // The first vertex sets both bounds; taking the minimum and maximum at once would mix in
    // whatever the bounds held before.
    if (vertices.empty()) {
        boundsMin = boundsMax = v;
    } else {
        boundsMin = {std::min(boundsMin.x, v.x), std::min(boundsMin.y, v.y), std::min(boundsMin.z, v.z)};
        boundsMax = {std::max(boundsMax.x, v.x), std::max(boundsMax.y, v.y), std::max(boundsMax.z, v.z)};
    }
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return vertexCount() - 1;
}

void StaticGeometry::addTriangle(int a, int b, int c, Vec3 shapeCenter) {
    auto at = [this](int i) { return Vec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]); };
    Vec3 pa = at(a), pb = at(b), pc = at(c);
    Vec3 normal = cross(pb - pa, pc - pa);
    // The normal's length is twice the triangle's area. The vertices of a skipped triangle stay in
    // the list, so indices already handed out remain right.
    if (normal.sqrMagnitude() < 1e-12f) return; // degenerate: nothing to walk on or bump into
    Vec3 outwards = (pa + pb + pc) / 3.0f - shapeCenter;
    // Swapping two corners reverses the winding and so the normal. Callers may therefore pass
    // corners in either order, and a mirroring transform needs no special care.
    if (dot(normal, outwards) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
}

void StaticGeometry::addBox(const Transform& transform, Vec3 center, Vec3 size) {
    Vec3 half = size * 0.5f;
    int corner[8];
    // Each bit of i picks a side on one axis: corner 5 is binary 101, so it lies at +x, -y, +z.
    // The faces table below relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vec3 local =
            center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corner[i] = addVertex(transform.transformPoint(local));
    }
    Vec3 middle = transform.transformPoint(center);
    // Each face by its four corners in order round the face.
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        // Each four-cornered face is split along the diagonal from its first to its third corner.
        addTriangle(corner[f[0]], corner[f[1]], corner[f[2]], middle);
        addTriangle(corner[f[0]], corner[f[2]], corner[f[3]], middle);
    }
}

void StaticGeometry::addCapsule(const Transform& transform, Vec3 center, float radius, float height,
                                int direction) {
    Vec3 axis = direction == 0 ? Vec3::right() : direction == 2 ? Vec3::forward() : Vec3::up();
    // u and v span the plane across the axis. For the y axis u has to be something other than up,
    // or the cross product would be zero.
    Vec3 u = direction == 1 ? Vec3::right() : Vec3::up();
    Vec3 v = cross(axis, u);
    // Half the straight part: height 2 and radius 0.5 give 0.5. A height below twice the radius
    // gives 0, which makes a sphere.
    float halfSegment = std::max(0.0f, height * 0.5f - radius);
    constexpr int segments = 12;
    constexpr int bandsPerCap = 3;
    const float pi = 3.14159265358979f;

    Vec3 middle = transform.transformPoint(center);
    int bottom = addVertex(transform.transformPoint(center - axis * (radius + halfSegment)));
    // Rings from the bottom cap's first ring to the top cap's last; the equator is doubled, one ring per cap.
    std::vector<int> rings;
    int ringCount = 0;
    for (int cap = 0; cap < 2; ++cap) {
        for (int band = 1; band <= bandsPerCap; ++band) {
            // In degrees the bottom cap's rings lie at -60, -30 and 0 and the top cap's at 0, 30
            // and 60. The poles are single vertices added outside this loop.
            float latitude =
                cap == 0 ? -pi / 2 + band * (pi / 2) / bandsPerCap : (band - 1) * (pi / 2) / bandsPerCap;
            float offset = cap == 0 ? -halfSegment : halfSegment;
            for (int s = 0; s < segments; ++s) {
                float longitude = s * 2 * pi / segments;
                Vec3 local =
                    center + axis * (std::sin(latitude) * radius + offset) +
                    (u * std::cos(longitude) + v * std::sin(longitude)) * (std::cos(latitude) * radius);
                rings.push_back(addVertex(transform.transformPoint(local)));
            }
            ++ringCount;
        }
    }
    int top = addVertex(transform.transformPoint(center + axis * (radius + halfSegment)));
    // The modulo joins the last segment to the first: s = 12 reads vertex 0 of the ring.
    auto ring = [&](int r, int s) { return rings[r * segments + (s % segments)]; };
    for (int s = 0; s < segments; ++s) {
        addTriangle(bottom, ring(0, s), ring(0, s + 1), middle);
        addTriangle(top, ring(ringCount - 1, s), ring(ringCount - 1, s + 1), middle);
    }
    // Joins neighbouring rings, including the two equators, which form the straight side. For a
    // sphere those two coincide, and addTriangle drops the flat triangles between them.
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int s = 0; s < segments; ++s) {
            addTriangle(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), middle);
            addTriangle(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1), middle);
        }
}

} // namespace steppe
