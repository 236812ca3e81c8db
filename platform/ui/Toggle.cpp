/*
 * Keeps an on/off state and enables its mark to match. A click flips it through setIsOn, which
 * updates the mark before firing the event, so actions see both already changed; the variant
 * without notify skips the event.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace steppe {

STEPPE_COMPONENT(Toggle)

void Toggle::describe(Describe<Toggle>& d) {
    d.inherits<Selectable>();
    d.field("isOn", &Toggle::isOn_);
    d.field("onValueChanged", &Toggle::onValueChanged);
    d.field("graphic", &Toggle::graphic);
    d.method("SetIsOn", &Toggle::setIsOn);
    d.method("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}

void Toggle::Awake() {
    Selectable::Awake();
    show();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    show();
    onValueChanged.invoke(Value(isOn_));
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    show();
}

void Toggle::clicked() {
    setIsOn(!isOn_);
}

void Toggle::show() {
    if (Graphic* mark = graphic.get()) mark->setEnabled(isOn_);
}

} // namespace steppe
