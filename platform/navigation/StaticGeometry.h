#pragma once

#include "platform/engine/Math.h"

#include <vector>

namespace steppe {

class Transform;
class World;

// World-space triangles of the scene's static solid colliders, the input of the navigation mesh bake.
class StaticGeometry {
public:
    // Colliders that are enabled, active in the scene, not triggers, with nothing movable on or above them.
    static StaticGeometry collect(const World& world);

    void addBox(const Transform& transform, Vec3 center, Vec3 size);
    // A sphere is a capsule of height 2 * radius.
    void addCapsule(const Transform& transform, Vec3 center, float radius, float height, int direction);

    bool empty() const { return triangles.empty(); }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int> triangles;  // three vertex indices per triangle, wound so their normals face outwards
    Vec3 boundsMin;
    Vec3 boundsMax;

private:
    int addVertex(Vec3 v);
    // Winds the triangle so its normal points away from the centre of its convex shape.
    void addTriangle(int a, int b, int c, Vec3 shapeCenter);
};

} // namespace steppe
