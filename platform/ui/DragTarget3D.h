#pragma once

#include "platform/engine/EventList.h"
#include "platform/ui/PointerEvent.h"

namespace steppe {

// Makes a 3D object with a collider take drags of the pointer over it, as a widget does. Whoever finds
// the object under the pointer (the UI system's world picker, a scripted drag) feeds it; it passes each
// event to the pointer and drag handlers on its object and runs its own scene actions.
class DragTarget3D : public Component {
public:
    EventList onPointerDown;
    EventList onPointerUp;
    EventList onBeginDrag;
    EventList onDrag;
    EventList onEndDrag;

    bool dragging() const { return dragging_; }
    void pointerDown(const PointerEvent& event);
    void pointerUp(const PointerEvent& event);
    void beginDrag(const PointerEvent& event);
    void drag(const PointerEvent& event);
    void endDrag(const PointerEvent& event);

    void Awake() override;

    static void describe(Describe<DragTarget3D>& d);

private:
    bool dragging_ = false;
};

} // namespace steppe
