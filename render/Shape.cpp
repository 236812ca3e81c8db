/*
 * Gives the shape component its serialised form: the field names it is stored under, and the text
 * for its kind, converted both ways through one table.
 */
#include "render/Shape.h"

#include <array>
#include <utility>

namespace steppe {

namespace {
// A new kind needs a row here and a larger array count; without a row it would be written as
// "box".
constexpr std::array<std::pair<ShapeKind, const char*>, 5> kKinds{{{ShapeKind::Box, "box"},
                                                                   {ShapeKind::Sphere, "sphere"},
                                                                   {ShapeKind::Capsule, "capsule"},
                                                                   {ShapeKind::Cylinder, "cylinder"},
                                                                   {ShapeKind::Plane, "plane"}}};
} // namespace

Json FieldCodec<ShapeKind>::encode(ShapeKind kind) {
    for (auto& [k, name] : kKinds)
        if (k == kind) return name;
    return "box";
}

// Names must match exactly, including case. On a mismatch the output keeps the value it had.
void FieldCodec<ShapeKind>::decode(const Json& j, ShapeKind& out, DecodeContext&) {
    if (j.is_string())
        for (auto& [k, name] : kKinds)
            if (j.get<std::string>() == name) {
                out = k;
                return;
            }
    // This list is written by hand, so it has to follow the table.
    detail::wrongType(j, "one of box, sphere, capsule, cylinder, plane");
}

void Shape::describe(Describe<Shape>& d) {
    d.field("kind", &Shape::kind);
    d.field("color", &Shape::color);
    d.field("size", &Shape::size);
    d.field("offset", &Shape::offset);
}

STEPPE_COMPONENT(Shape)

} // namespace steppe
