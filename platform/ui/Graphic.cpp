/*
 * Registers the fields drawn widgets share and asks the world for the UI system on waking.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(Graphic)

void Graphic::describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color);
    d.field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
    world().service<UiSystem>();
}

} // namespace steppe
