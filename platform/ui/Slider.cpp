/*
 * Keeps a number within limits and shows it by moving the anchors of the optional fill and handle.
 * A press or drag becomes a fraction of the slider's screen width, then a value, and ends in
 * setValue, the same path code takes. Awake fits and shows the loaded value without firing the
 * event.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {
void checkLimits(const Slider& slider, ValidationReport& report) {
    if (slider.minValue > slider.maxValue) report.refuse("field minValue: the minimum is above maxValue");
}
} // namespace

STEPPE_COMPONENT(Slider)

void Slider::describe(Describe<Slider>& d) {
    d.inherits<Selectable>();
    d.field("minValue", &Slider::minValue);
    d.field("maxValue", &Slider::maxValue);
    d.field("wholeNumbers", &Slider::wholeNumbers);
    d.field("value", &Slider::value_);
    d.field("onValueChanged", &Slider::onValueChanged);
    d.field("fillRect", &Slider::fillRect);
    d.field("handleRect", &Slider::handleRect);
    d.check(&checkLimits);
    d.method("SetValue", &Slider::setValue);
    d.method("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = fit(value_);
    show();
}

float Slider::fit(float value) const {
    // Ordering the limits first matters because std::clamp is undefined when the low bound is
    // above the high one, and code can set the fields in either order.
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::setValue(float value) {
    float fitted = fit(value);
    // Compared after fitting, so dragging on past the end or within one whole step fires nothing.
    // The value is stored before the event runs, so an action that reads it sees the new one.
    if (fitted == value_) return;
    value_ = fitted;
    show();
    onValueChanged.invoke(Value(value_));
}

void Slider::setValueWithoutNotify(float value) {
    value_ = fit(value);
    show();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero; the slider then shows as empty.
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float fraction) {
    // With limits 10 and 20, a fraction of 0.25 gives 12.5, which fit() rounds to 13 for whole
    // numbers.
    setValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::show() {
    float f = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = f;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = f;
}

void Slider::follow(Vec2 screenPoint) {
    if (!acceptsPlayer()) return;
    auto* rect = getComponent<RectTransform>();
    if (!rect) return;
    Rect area = rect->screenRect();
    if (area.width <= 0) return;
    setNormalizedValue((screenPoint.x - area.x) / area.width);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    follow(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    follow(event.position);
}

} // namespace steppe
