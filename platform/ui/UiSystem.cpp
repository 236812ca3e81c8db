/*
 * Turns the input layer's pointer changes into presses, drags, releases and clicks on widgets, or
 * on 3D objects where no widget is hit. A press finds the topmost widget, looks up which objects
 * take its down, click and drag, and keeps them in a record under the pointer's id; moves and the
 * release work from that record. Scripted drags share the record type and the move and release
 * code, but are keyed by the dragged object. A move or up without a record is dropped, so the down
 * has to come first.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/DragTarget3D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <map>

namespace steppe {

namespace {

constexpr int kScriptedPointer = -2;

// Collected into a list first, so that callers do not walk the object's component list while
// handlers run.
template <class Handler>
std::vector<Handler*> handlersOn(const GameObject& object) {
    std::vector<Handler*> found;
    for (auto& c : object.components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) found.push_back(h);
    return found;
}

// The object itself or the nearest parent carrying a handler of this kind.
template <class Handler>
GameObject* handlerAbove(GameObject* object) {
    for (GameObject* o = object; o; o = o->transform().parent())
        if (!handlersOn<Handler>(*o).empty()) return o;
    return nullptr;
}

// Tests enabled but not interactable: a greyed-out button is still found, so its click does not
// fall through to a selectable parent.
GameObject* selectableAbove(GameObject* object) {
    for (GameObject* o = object; o; o = o->transform().parent())
        if (auto* s = o->getComponent<Selectable>(); s && s->enabled()) return o;
    return nullptr;
}

GameObject* dragTargetAbove(GameObject* object) {
    for (GameObject* o = object; o; o = o->transform().parent())
        if (auto* t = o->getComponent<DragTarget3D>(); t && t->isActiveAndEnabled()) return o;
    return nullptr;
}

// A graphic counts only through its raycastTarget, but one with it off does not end the search: a
// button on the same object still takes the pointer.
bool takesPointer(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
            if (g->raycastTarget) return true;
        } else if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerHandler*>(c.get()) ||
                   dynamic_cast<const DragHandler*>(c.get())) {
            return true;
        }
    }
    return false;
}

// Parents go in before their children, so later entries lie on top. An inactive object hides its
// whole subtree; one that merely takes no pointer still has its children visited.
void collect(GameObject& o, std::vector<GameObject*>& drawn) {
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<RectTransform>() && takesPointer(o)) drawn.push_back(&o);
    for (GameObject* child : o.transform().children())
        collect(*child, drawn);
}

// The targets are chosen at the press and kept until the release, wherever the pointer goes.
// Either world is set or the three widget handles are, not both.
struct Pressed {
    ObjectRef down;  // took the pointer down; gets the pointer up
    ObjectRef click; // the widget clicked if the pointer comes up over it
    ObjectRef drag;  // follows the pointer's movement
    ObjectRef world; // a 3D object's drag target
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
};

} // namespace

struct UiSystem::Impl {
    World& world;
    // An entry lasts from down to up, even when the press hit nothing.
    std::map<int, Pressed> pointers;
    // Scripted drags, by the dragged object; the handle tells a removed object from a new one.
    std::map<GameObject*, std::pair<ObjectRef, Pressed>> scripted;
    std::function<GameObject*(Vec2)> picker;

    explicit Impl(World& w) : world(w) {}

    // Must be built before lastPosition is updated, or the delta is lost: from (100, 50) to (110,
    // 45) it is (10, -5).
    PointerEvent event(int id, const Pressed& p, Vec2 position) const {
        return {id, position, position - p.lastPosition, p.pressPosition};
    }

    void sendDown(GameObject* o, const PointerEvent& e) {
        if (!o) return;
        for (auto* h : handlersOn<PointerHandler>(*o))
            h->OnPointerDown(e);
    }
    void sendUp(GameObject* o, const PointerEvent& e) {
        if (!o) return;
        for (auto* h : handlersOn<PointerHandler>(*o))
            h->OnPointerUp(e);
    }
    template <class F>
    void sendDrag(GameObject* o, F&& call) {
        if (!o) return;
        for (auto* h : handlersOn<DragHandler>(*o))
            call(*h);
    }

    // The three widget targets are looked up separately and may be different objects, such as a
    // button inside a draggable panel. All are fixed before the down is sent, so a handler that
    // rearranges the tree does not change them.
    void press(Pressed& p, GameObject* hit, Vec2 position, int id, bool picked) {
        p.pressPosition = p.lastPosition = position;
        PointerEvent e = event(id, p, position);
        if (picked) {
            p.world = ObjectRef(dragTargetAbove(hit));
            if (auto* target = p.world ? p.world->getComponent<DragTarget3D>() : nullptr)
                target->pointerDown(e);
            return;
        }
        p.down = ObjectRef(handlerAbove<PointerHandler>(hit));
        p.click = ObjectRef(selectableAbove(hit));
        p.drag = ObjectRef(handlerAbove<DragHandler>(hit));
        sendDown(p.down.get(), e);
    }

    void move(Pressed& p, Vec2 position, int id) {
        // A finger held still sends nothing and does not start a drag.
        if (position == p.lastPosition) return;
        PointerEvent e = event(id, p, position);
        p.lastPosition = position;
        if (auto* target = p.world ? p.world->getComponent<DragTarget3D>() : nullptr) {
            if (!p.dragging) target->beginDrag(e);
            p.dragging = true;
            target->drag(e);
            return;
        }
        if (!p.drag) return;
        // The first movement sends begin and drag with the same event. A slider is both click and
        // drag target, so it keeps its click; a button in a dragged panel loses it.
        if (!p.dragging) {
            p.dragging = true;
            sendDrag(p.drag.get(), [&](DragHandler& h) { h.OnBeginDrag(e); });
            // Dragging something other than the pressed widget cancels its click.
            if (p.drag != p.click) p.click.reset();
        }
        sendDrag(p.drag.get(), [&](DragHandler& h) { h.OnDrag(e); });
    }

    // A release by name clicks what was pressed; a pointer's only when it comes up over the same widget.
    void release(Pressed& p, Vec2 position, int id, bool canceled, bool byName) {
        PointerEvent e = event(id, p, position);
        // A press that never moved gets its up but no end of drag.
        if (auto* target = p.world ? p.world->getComponent<DragTarget3D>() : nullptr) {
            target->pointerUp(e);
            if (p.dragging) target->endDrag(e);
            return;
        }
        // The order is up, click, end of drag. A canceled release leaves out only the click.
        sendUp(p.down.get(), e);
        // Compares the selectable above the hit, not the hit itself, so pressing a button's label
        // and releasing on its edge still clicks.
        if (!canceled && p.click && (byName || selectableAbove(topmost(position)) == p.click.get()))
            if (auto* s = p.click->getComponent<Selectable>()) s->click();
        if (p.dragging) sendDrag(p.drag.get(), [&](DragHandler& h) { h.OnEndDrag(e); });
    }

    GameObject* topmost(Vec2 position) { return world.service<UiSystem>().topmostAt(position); }
};

UiSystem::UiSystem(World& world) : impl_(std::make_unique<Impl>(world)) {
    world.service<Input>();
}

// Defined here because destroying the unique_ptr needs the complete Impl.
UiSystem::~UiSystem() = default;

void UiSystem::applyInput() {
    Input& input = impl_->world.service<Input>();
    // Copied: an action may feed more input while it runs.
    auto changes = input.pointerChanges();
    for (const Input::PointerChange& c : changes) {
        switch (c.phase) {
        case TouchPhase::Began:
            pointerDown(c.pointerId, c.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            pointerMove(c.pointerId, c.position);
            break;
        case TouchPhase::Ended:
            pointerUp(c.pointerId, c.position);
            break;
        case TouchPhase::Canceled:
            pointerUp(c.pointerId, c.position, true);
            break;
        }
    }
}

// Nothing is sent to the old scene's handlers. A finger still down has no record afterwards, so
// its moves and up are ignored until it presses again.
void UiSystem::sceneUnloading() {
    impl_->pointers.clear();
    impl_->scripted.clear();
}

// Returns the hits front to back: with canvases of order 0 and 5, the widgets of 5 are collected
// last and, read in reverse, come first. A canvas object itself is not a hit, as collecting starts
// at its children.
std::vector<GameObject*> UiSystem::hitTest(Vec2 screenPoint) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : impl_->world.findObjectsOfType<Canvas>()) {
        if (!c->enabled()) continue;
        // A canvas inside another is drawn as part of it.
        GameObject* parent = c->transform().parent();
        // Listing an inner canvas too would collect its widgets twice; its own sortOrder has no
        // effect here.
        if (!parent || !parent->getComponentInParent<Canvas>()) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<GameObject*> drawn;
    for (Canvas* c : canvases)
        for (GameObject* child : c->transform().children())
            collect(*child, drawn);
    std::vector<GameObject*> hits;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if ((*it)->getComponent<RectTransform>()->containsScreenPoint(screenPoint)) hits.push_back(*it);
    return hits;
}

GameObject* UiSystem::topmostAt(Vec2 screenPoint) const {
    auto hits = hitTest(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

// Only the topmost widget and its parents are tried, so a panel in front hides a button behind it.
GameObject* UiSystem::clickTargetAt(Vec2 screenPoint) const {
    return selectableAbove(topmostAt(screenPoint));
}

GameObject* UiSystem::dragTargetAt(Vec2 screenPoint) const {
    return handlerAbove<DragHandler>(topmostAt(screenPoint));
}

GameObject* UiSystem::dragTargetOf(GameObject& object) {
    return handlerAbove<DragHandler>(&object);
}

void UiSystem::pointerDown(int pointerId, Vec2 position) {
    // A second down without an up ends the first press as canceled, so its handlers still get
    // their up.
    if (impl_->pointers.count(pointerId)) pointerUp(pointerId, position, true);
    Pressed& p = impl_->pointers[pointerId];
    if (GameObject* hit = topmostAt(position)) {
        impl_->press(p, hit, position, pointerId, false);
    } else if (impl_->picker) {
        if (GameObject* picked = impl_->picker(position)) impl_->press(p, picked, position, pointerId, true);
    }
}

void UiSystem::pointerMove(int pointerId, Vec2 position) {
    auto it = impl_->pointers.find(pointerId);
    if (it != impl_->pointers.end()) impl_->move(it->second, position, pointerId);
}

void UiSystem::pointerUp(int pointerId, Vec2 position, bool canceled) {
    auto it = impl_->pointers.find(pointerId);
    if (it == impl_->pointers.end()) return;
    // Copied and erased before any handler runs, so an action may press this pointer again or
    // unload the scene without touching the record in use.
    Pressed p = it->second;
    impl_->pointers.erase(it);
    impl_->release(p, position, pointerId, canceled, false);
}

// Goes straight to the object without a hit test, so a covered widget is clicked too. Pointer
// handlers on the object itself, not its parents, get down and up even if the click is then
// refused; without a Selectable the result is false.
bool UiSystem::click(GameObject& object) {
    Pressed p;
    Vec2 at;
    if (auto* r = object.getComponent<RectTransform>()) at = r->screenPosition();
    p.pressPosition = p.lastPosition = at;
    PointerEvent e = impl_->event(kScriptedPointer, p, at);
    impl_->sendDown(&object, e);
    impl_->sendUp(&object, e);
    auto* s = object.getComponent<Selectable>();
    return s && s->click();
}

// The first call starts the drag, later ones move it. Called with (100, 100) and then (130, 100),
// it sends begin and drag with delta 0, then one drag with delta (30, 0).
void UiSystem::dragObject(GameObject& object, Vec2 position) {
    auto [it, fresh] = impl_->scripted.try_emplace(&object);
    auto& [self, p] = it->second;
    if (!fresh && self.get() != &object) fresh = true; // the slot belonged to an object since removed
    if (!fresh) {
        impl_->move(p, position, kScriptedPointer);
        return;
    }
    self = ObjectRef(&object);
    // Clears what a removed object may have left in the slot. The click target stays empty, as a
    // scripted drag does not click.
    p = Pressed{};
    p.pressPosition = p.lastPosition = position;
    p.dragging = true; // a scripted drag begins at once, where the step puts it
    PointerEvent e = impl_->event(kScriptedPointer, p, position);
    if (auto* target = object.getComponent<DragTarget3D>()) {
        p.world = ObjectRef(&object);
        target->pointerDown(e);
        target->beginDrag(e);
        target->drag(e);
        return;
    }
    p.down = ObjectRef(handlerAbove<PointerHandler>(&object));
    p.drag = ObjectRef(handlerAbove<DragHandler>(&object));
    impl_->sendDown(p.down.get(), e);
    impl_->sendDrag(p.drag.get(), [&](DragHandler& h) { h.OnBeginDrag(e); });
    impl_->sendDrag(p.drag.get(), [&](DragHandler& h) { h.OnDrag(e); });
}

void UiSystem::endDragObject(GameObject& object) {
    auto it = impl_->scripted.find(&object);
    if (it == impl_->scripted.end()) return;
    auto [self, p] = it->second;
    impl_->scripted.erase(it);
    // A new object at a removed one's address must not receive the end of a drag it never began;
    // the stale entry is just dropped.
    if (self.get() != &object) return;
    // Ends where the last move left it, so the final event has delta 0.
    impl_->release(p, p.lastPosition, kScriptedPointer, true, true);
}

// Replaces any earlier picker; an empty function turns picking off.
void UiSystem::setWorldPicker(std::function<GameObject*(Vec2)> picker) {
    impl_->picker = std::move(picker);
}

} // namespace steppe
