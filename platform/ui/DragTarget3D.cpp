/*
 * Relays pointer and drag events to the handlers among the object's own components, then runs the
 * matching scene actions. Calls are ignored while the target is inactive or disabled, except the
 * end of a drag, which depends on the dragging flag alone.
 */
#include "platform/ui/DragTarget3D.h"

#include "platform/engine/World.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(DragTarget3D)

void DragTarget3D::describe(Describe<DragTarget3D>& d) {
    d.field("onPointerDown", &DragTarget3D::onPointerDown);
    d.field("onPointerUp", &DragTarget3D::onPointerUp);
    d.field("onBeginDrag", &DragTarget3D::onBeginDrag);
    d.field("onDrag", &DragTarget3D::onDrag);
    d.field("onEndDrag", &DragTarget3D::onEndDrag);
}

void DragTarget3D::Awake() {
    world().service<UiSystem>();
}

namespace {
template <class Handler, class F>
void each(const GameObject& object, F&& call) {
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components())
        if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
    // Each target is looked up again just before its call, so one that an earlier handler removed
    // or disabled is skipped.
    for (auto& target : targets)
        if (Component* c = target.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
}
} // namespace

void DragTarget3D::pointerDown(const PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    each<PointerHandler>(gameObject(), [&](PointerHandler& h) { h.OnPointerDown(event); });
    onPointerDown.invoke();
}

void DragTarget3D::pointerUp(const PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    each<PointerHandler>(gameObject(), [&](PointerHandler& h) { h.OnPointerUp(event); });
    onPointerUp.invoke();
}

void DragTarget3D::beginDrag(const PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    // Set before the handlers run, so they already see the drag as under way.
    dragging_ = true;
    each<DragHandler>(gameObject(), [&](DragHandler& h) { h.OnBeginDrag(event); });
    onBeginDrag.invoke();
}

void DragTarget3D::drag(const PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    each<DragHandler>(gameObject(), [&](DragHandler& h) { h.OnDrag(event); });
    onDrag.invoke();
}

void DragTarget3D::endDrag(const PointerEvent& event) {
    // A target disabled in mid-drag can still finish here, while an end without a beginning does
    // nothing.
    if (!dragging_) return;
    // Cleared first, so a handler that calls endDrag again returns at once.
    dragging_ = false;
    each<DragHandler>(gameObject(), [&](DragHandler& h) { h.OnEndDrag(event); });
    onEndDrag.invoke();
}

} // namespace steppe
