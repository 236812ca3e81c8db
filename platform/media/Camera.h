#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ray.h"
#include "platform/engine/Reflection.h"

#include <functional>
#include <vector>

namespace steppe {

// A perspective camera looking along its object's forward. Screen points are in pixels with the origin at
// the bottom left of the screen, y up.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // cameras draw in rising depth order

    using DrawHook = std::function<void(Camera&)>;

    // Width over height of the screen.
    float aspect() const;
    // From the near plane through the screen point.
    Ray screenPointToRay(float x, float y) const;
    // Pixels, and in z the distance in front of the camera (negative behind it).
    Vec3 worldToScreenPoint(Vec3 point) const;

    // The first enabled camera on an active object tagged "MainCamera", in creation order; null if none.
    static Camera* main(const World& world);
    // Every enabled camera on an active object, in draw order.
    static std::vector<Camera*> allCameras(const World& world);

    // Hooks the renderer runs just before and just after this camera draws; the id removes one.
    int addBeforeDraw(DrawHook hook);
    int addAfterDraw(DrawHook hook);
    void removeDrawHook(int id);
    // What the renderer calls for this camera: the before hooks, `draw`, then the after hooks.
    void render(const std::function<void(Camera&)>& draw);

    static void describe(Describe<Camera>& d);

private:
    struct Hook {
        int id = 0;
        bool before = true;
        DrawHook run;
    };
    void runHooks(bool before);

    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
};

} // namespace steppe
