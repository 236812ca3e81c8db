#pragma once

#include "platform/engine/EventList.h"
#include "platform/ui/DragHandler.h"

namespace steppe {

// Scene actions for a drag that starts on a widget; the pointer's last position stays readable.
class DragEvents : public Component, public DragHandler {
public:
    EventList onBeginDrag;
    EventList onDrag;
    EventList onEndDrag;

    Vec2 position() const { return position_; }

    void Awake() override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    static void describe(Describe<DragEvents>& d);

private:
    Vec2 position_;
};

} // namespace steppe
