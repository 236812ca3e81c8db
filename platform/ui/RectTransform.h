#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Rect.h"

namespace steppe {

// Where a widget sits inside its parent's rectangle. Units are the canvas's (reference pixels); the
// object's transform scale scales the widget about its pivot. Screen coordinates are pixels, origin at
// the lower-left corner, y up, the same as touches and the mouse.
class RectTransform : public Component {
public:
    // Fractions of the parent's rectangle the widget's corners are tied to.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The pivot's offset from the point the anchors give it.
    Vec2 anchoredPosition;
    // Size beyond the distance between the anchors (the whole size when both anchors are equal).
    Vec2 sizeDelta{100, 100};
    // The point of the widget, in fractions of its size, that is placed, scaled and rotated about.
    Vec2 pivot{0.5f, 0.5f};

    // Edge offsets: the lower-left and upper-right corners relative to their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 offset);
    void setOffsetMax(Vec2 offset);
    // Stretches the widget over its parent's whole rectangle with all edge offsets 0.
    void fillParent();

    // The size in canvas units, anchors and parent included (the transform's scale not applied).
    Vec2 size() const;
    Rect screenRect() const;
    // The pivot on the screen, and moving the widget so that its pivot lands on a screen point.
    Vec2 screenPosition() const;
    void setScreenPosition(Vec2 screenPoint);
    bool containsScreenPoint(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

    static void describe(Describe<RectTransform>& d);
};

} // namespace steppe
