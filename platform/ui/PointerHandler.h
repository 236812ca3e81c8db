#pragma once

#include "platform/ui/PointerEvent.h"

namespace steppe {

// Mixed into a component that wants the pointer going down and up on its widget (or on a child of it).
// The release goes to the widget that took the press, wherever the pointer is then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};

} // namespace steppe
