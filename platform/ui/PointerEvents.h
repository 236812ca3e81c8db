#pragma once

#include "platform/engine/EventList.h"
#include "platform/ui/PointerHandler.h"

namespace steppe {

// Scene actions for the pointer going down and up on any widget.
class PointerEvents : public Component, public PointerHandler {
public:
    EventList onPointerDown;
    EventList onPointerUp;

    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    static void describe(Describe<PointerEvents>& d);
};

} // namespace steppe
