#pragma once

#include "platform/engine/EventList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Selectable.h"

namespace steppe {

class RectTransform;

// A value between a minimum and a maximum, set by pressing or dragging along the slider (left to right)
// or from code. Every change, the player's or the code's, runs `onValueChanged` with the new value.
class Slider : public Selectable, public PointerHandler, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    EventList onValueChanged;
    // Optional: the fill stretched from the left to the value, and the handle placed at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); fires the change event once if it changed.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    static void describe(Describe<Slider>& d);

private:
    float fit(float value) const;
    void show();
    void follow(Vec2 screenPoint);

    float value_ = 0;
};

} // namespace steppe
