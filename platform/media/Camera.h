#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ray.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <functional>
#include <vector>

namespace steppe {

// The part of the screen a camera draws into, in fractions of the screen from its lower-left corner.
struct Viewport {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const Viewport&) const = default;
};

// Scene form: [x, y, width, height], each 0 to 1.
template <>
struct FieldCodec<Viewport> : PlainCopy<Viewport> {
    static std::string typeName() { return "viewport"; }
    static Json encode(Viewport v) { return Json::array({v.x, v.y, v.width, v.height}); }
    static void decode(const Json& j, Viewport& out, DecodeContext&) {
        bool shaped = j.is_array() && j.size() == 4;
        for (size_t i = 0; shaped && i < 4; ++i)
            shaped = j[i].is_number() && j[i].get<double>() >= 0 && j[i].get<double>() <= 1;
        if (!shaped) detail::wrongType(j, "a viewport [x, y, width, height] of numbers from 0 to 1");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
};

// A perspective camera looking along its object's forward, drawing into its viewport. Screen points are in
// pixels with the origin at the bottom left of the screen, y up.
// With a `viewportWidget` the widget's screen rectangle is the viewport, whatever `viewport` says: the
// camera draws there while the widget is shown and not at all while it is hidden or gone.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // cameras draw in rising depth order
    Viewport viewport;
    Ref<RectTransform> viewportWidget;

    using DrawHook = std::function<void(Camera&)>;

    // Width over height of the viewport on the screen.
    float aspect() const;
    // The viewport in screen pixels: x, y of its lower-left corner, then width and height; empty while the
    // viewport widget is hidden.
    std::array<float, 4> pixelRect() const;
    // From the near plane through the screen point; a point outside the viewport gives a ray outside the
    // view.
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
