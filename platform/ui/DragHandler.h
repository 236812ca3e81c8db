#pragma once

#include "platform/ui/PointerEvent.h"

namespace steppe {

// Mixed into a component that follows the pointer dragged from its widget (or a child of it), such as a
// joystick knob. The drag begins with the pointer's first movement after the press.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

} // namespace steppe
