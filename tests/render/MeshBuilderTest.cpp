#include "render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace steppe;

namespace {

struct Case {
    std::string name;
    std::vector<MeshVertex> mesh;
};

// Back faces are culled when drawn: a triangle wound the wrong way is a hole in the solid, and a face cut
// into cells must still cover the whole unit face.
TEST(MeshBuilder, EveryTriangleWindsOutwardsAndCellsCoverTheFace) {
    const Case cases[] = {
        {"box", MeshBuilder::build(ShapeKind::Box)},
        {"box in cells", MeshBuilder::build(ShapeKind::Box, 1, 20, {4, 1, 32})},
        {"plane in cells", MeshBuilder::build(ShapeKind::Plane, 1, 20, {8, 1, 2})},
        {"sphere", MeshBuilder::build(ShapeKind::Sphere, 1, 12)},
        {"far sphere", MeshBuilder::build(ShapeKind::Sphere, 1, 6)},
        {"capsule", MeshBuilder::build(ShapeKind::Capsule, 2.9f, 20)},
        {"cylinder", MeshBuilder::build(ShapeKind::Cylinder, 1, 12)},
        {"dome", MeshBuilder::dome(12)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.mesh.empty()) << c.name;
        ASSERT_EQ(c.mesh.size() % 3, 0u) << c.name;
        for (size_t i = 0; i < c.mesh.size(); i += 3) {
            const MeshVertex &a = c.mesh[i], &b = c.mesh[i + 1], &d = c.mesh[i + 2];
            Vec3 facing = cross(b.position - a.position, d.position - a.position);
            if (facing.magnitude() < 1e-7f) continue; // a pole's sliver
            EXPECT_GT(dot(facing, a.normal + b.normal + d.normal), 0) << c.name << ", triangle " << i / 3;
        }
    }
    // The cut faces add up to the unit areas: six faces of a box, one plane.
    auto area = [](const std::vector<MeshVertex>& mesh) {
        float sum = 0;
        for (size_t i = 0; i < mesh.size(); i += 3)
            sum +=
                0.5f * cross(mesh[i + 1].position - mesh[i].position, mesh[i + 2].position - mesh[i].position)
                           .magnitude();
        return sum;
    };
    EXPECT_NEAR(area(cases[1].mesh), 6.0f, 1e-3f);
    EXPECT_NEAR(area(cases[2].mesh), 1.0f, 1e-3f);
    EXPECT_EQ(cases[1].mesh.size(), 6u * 2 * (4 * 1 + 1 * 32 + 32 * 4));
}

} // namespace
