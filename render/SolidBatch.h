#pragma once

#include "platform/engine/Math.h"
#include "platform/media/RenderSettings.h"
#include "render/Shape.h"

#include <array>
#include <memory>

namespace steppe {

// The lit solids of one view, gathered and then drawn instanced: one draw per mesh, whatever the number of
// objects and figure parts, and nothing the camera cannot see. Needs a current OpenGL 3.3 context.
class SolidBatch {
public:
    SolidBatch();
    ~SolidBatch();
    SolidBatch(const SolidBatch&) = delete;
    SolidBatch& operator=(const SolidBatch&) = delete;

    // `viewProjection` is column-major, as OpenGL takes it.
    void begin(const std::array<float, 16>& viewProjection, Vec3 eye, Vec3 sun, const FogSettings& fog);
    // A unit solid of `kind` (a capsule `capsuleHeight` diameters long) placed, turned and scaled.
    void add(ShapeKind kind, float capsuleHeight, Vec3 position, Quat rotation, Vec3 scale, Color color);
    // The upper half of a unit sphere, for what stands half in the ground (a tuft of grass).
    void addDome(Vec3 position, Quat rotation, Vec3 scale, Color color);
    // A soft dark disc on the ground under a character, drawn over the solids.
    void addShadow(Vec3 ground, float radius);
    // Whether a sphere is at least partly inside the view begun last.
    bool seen(Vec3 centre, float radius) const;
    void draw();

    // What the last `draw` did: draw calls, solids drawn and solids left out as unseen.
    struct Counts {
        int draws = 0, drawn = 0, culled = 0;
    };
    Counts counts() const;

private:
    void place(ShapeKind kind, float capsuleHeight, bool dome, Vec3 position, Quat rotation, Vec3 scale,
               Color color);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
