#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Plane };

template <>
struct FieldCodec<ShapeKind> : PlainCopy<ShapeKind> {
    static std::string typeName() { return "shape kind"; }
    static Json encode(ShapeKind kind);
    static void decode(const Json& j, ShapeKind& out, DecodeContext&);
};

// What an object looks like in the window: a lit solid of one colour, placed by the object's transform.
// Sizes are in the object's own units: a box's edges; a sphere's diameter in x; a capsule's or cylinder's
// diameter in x and height in y; a plane's width in x and depth in z.
class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size = Vec3::one();
    // The solid's centre relative to the object.
    Vec3 offset;

    static void describe(Describe<Shape>& d);
};

} // namespace steppe
