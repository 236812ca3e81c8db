#pragma once

#include "platform/engine/Math.h"
#include "render/Shape.h"

#include <array>
#include <vector>

namespace steppe {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// Triangle lists of the unit solids, centred on the origin: a box of edge 1, a sphere and cylinder of
// diameter 1 (the cylinder 1 high), a plane of 1 by 1 facing up, and a capsule of diameter 1 and the
// given height (at least 1), whose caps stay round however long it is. Round solids have `segments`
// around them (fewer for far ones); a box's faces and a plane are cut into `cells` along x, y and z, so
// that what is shaded at the corners holds over large faces. Every triangle winds counter-clockwise seen
// from the side its normals face, so back faces can be culled.
class MeshBuilder {
public:
    static std::vector<MeshVertex> build(ShapeKind kind, float capsuleHeight = 2, int segments = 20,
                                         std::array<int, 3> cells = {1, 1, 1});
    // The upper half of the unit sphere, open below: for what stands half in the ground.
    static std::vector<MeshVertex> dome(int segments = 20);
};

} // namespace steppe
