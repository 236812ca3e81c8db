/*
 * Forwards drag callbacks to scene actions. Each callback stores the pointer's position before
 * invoking its list, so an action reading it gets the current event's point.
 */
#include "platform/ui/DragEvents.h"

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(DragEvents)

void DragEvents::describe(Describe<DragEvents>& d) {
    d.field("onBeginDrag", &DragEvents::onBeginDrag);
    d.field("onDrag", &DragEvents::onDrag);
    d.field("onEndDrag", &DragEvents::onEndDrag);
}

void DragEvents::Awake() {
    world().service<UiSystem>();
}

void DragEvents::OnBeginDrag(const PointerEvent& event) {
    position_ = event.position;
    onBeginDrag.invoke();
}

void DragEvents::OnDrag(const PointerEvent& event) {
    position_ = event.position;
    onDrag.invoke();
}

void DragEvents::OnEndDrag(const PointerEvent& event) {
    // The end point stays readable until another drag event replaces it.
    position_ = event.position;
    onEndDrag.invoke();
}

} // namespace steppe
