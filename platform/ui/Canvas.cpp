/*
 * Works out how many screen pixels a canvas unit covers and, by dividing the screen by that
 * factor, the canvas's size in its own units. Both are computed afresh at each call.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace steppe {

STEPPE_COMPONENT(Canvas)

void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder);
    d.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    d.field("referenceResolution", &Canvas::referenceResolution);
    d.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).range(0, 1);
    d.field("scaleFactor", &Canvas::scaleFactor).atLeast(0.01);
}

void Canvas::Awake() {
    world().service<UiSystem>();
}

float Canvas::currentScaleFactor() const {
    if (!scaleWithScreenSize || !hasWorld()) return scaleFactor;
    // The logarithms below need a positive ratio.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    Screen& screen = world().service<Screen>();
    // Blending in log space keeps a screen twice as wide and half as high at the reference scale.
    float byWidth = std::log2(float(screen.width()) / referenceResolution.x);
    float byHeight = std::log2(float(screen.height()) / referenceResolution.y);
    // With reference 800x600, a 1600x600 screen and a match of 0.5, the logs are 1 and 0, the
    // blend 0.5 and the factor about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    float f = currentScaleFactor();
    if (!hasWorld() || f <= 0) return referenceResolution;
    Screen& screen = world().service<Screen>();
    return {float(screen.width()) / f, float(screen.height()) / f};
}

} // namespace steppe
