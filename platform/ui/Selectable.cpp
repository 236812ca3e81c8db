/*
 * Gate between a click and a widget's own action: click() runs the clicked() hook of the derived
 * class only in a world and while acceptsPlayer() holds.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(Selectable)

void Selectable::describe(Describe<Selectable>& d) {
    d.field("interactable", &Selectable::interactable);
    d.method("SetInteractable", &Selectable::setInteractable);
}

void Selectable::Awake() {
    world().service<UiSystem>();
}

bool Selectable::click() {
    if (!hasWorld() || !acceptsPlayer()) return false;
    clicked();
    return true;
}

} // namespace steppe
