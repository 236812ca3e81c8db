#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/PointerHandler.h"

namespace steppe {

// A turntable: while the player holds the pointer on the object (through its DragTarget3D), the
// pointer's sideways motion turns it about its own up axis.
class RotateObject : public Behaviour, public PointerHandler {
public:
    float rotSpeed = 2;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDisable() override;
    void Update() override;

    static void describe(Describe<RotateObject>& d);

private:
    bool held_ = false;
};

} // namespace steppe
