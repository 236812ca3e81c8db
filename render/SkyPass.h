#pragma once

#include "platform/engine/Math.h"

#include <memory>

namespace steppe {

// The sky behind a view: pale at the horizon (the fog's colour when there is fog), the zenith's colour
// overhead, and the sun's disc and glow where the light comes from (unless clouds hide the sun), wherever the
// view's solids left the depth buffer clear. Needs a current OpenGL 3.3 context.
class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // `rotation` turns the view's forward (z) and up (y); `fieldOfView` is vertical, in degrees.
    void draw(Quat rotation, float fieldOfView, float aspect, Vec3 sun, Vec3 horizon, Vec3 zenith,
              bool sunShown);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
