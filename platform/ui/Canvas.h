#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The root of a screen-space widget tree. Its rectangle is the whole screen; widgets below it are laid
// out in reference pixels that scale with the screen.
class Canvas : public Component {
public:
    // Canvases with a higher order are drawn later, on top, and are hit first.
    int sortOrder = 0;
    bool scaleWithScreenSize = true;
    Vec2 referenceResolution{800, 600};
    // 0 follows the screen's width, 1 its height, in between a blend of the two.
    float matchWidthOrHeight = 0;
    // Used as it is when the canvas does not scale with the screen.
    float scaleFactor = 1;

    // Screen pixels per canvas unit for the current screen.
    float currentScaleFactor() const;
    // The canvas's whole rectangle in its own units.
    Vec2 size() const;

    void Awake() override;

    static void describe(Describe<Canvas>& d);
};

} // namespace steppe
