/*
 * Presses a named virtual button in the input layer while a pointer holds the widget. Pointer up
 * and disabling both end in release(), where held_ lets only the first of them through.
 */
#include "platform/ui/TouchButton.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(TouchButton)

void TouchButton::describe(Describe<TouchButton>& d) {
    d.field("buttonName", &TouchButton::buttonName);
}

void TouchButton::Awake() {
    world().service<UiSystem>();
}

void TouchButton::OnDisable() {
    // A button hidden under the finger must not leave its virtual button stuck down.
    release();
}

void TouchButton::OnPointerDown(const PointerEvent&) {
    if (held_) return;
    held_ = true;
    // Remembered so that the release names the same virtual button even if buttonName changes
    // during the press.
    pressedName_ = buttonName;
    world().service<Input>().pressVirtualButton(pressedName_);
}

void TouchButton::OnPointerUp(const PointerEvent&) {
    release();
}

void TouchButton::release() {
    if (!held_) return;
    held_ = false;
    world().service<Input>().releaseVirtualButton(pressedName_);
}

} // namespace steppe
