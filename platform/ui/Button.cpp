/*
 * Turns an accepted click into a trace line, an animator trigger and the button's actions, in that
 * order, so the trigger is set before any action runs.
 */
#include "platform/ui/Button.h"

#include "platform/animation/Animator.h"
#include "platform/engine/World.h"

namespace steppe {

STEPPE_COMPONENT(Button)

void Button::describe(Describe<Button>& d) {
    d.inherits<Selectable>();
    d.field("onClick", &Button::onClick);
    d.field("animator", &Button::animator);
    d.method("Press", &Button::press);
}

void Button::clicked() {
    world().trace().write("click", {{"object", gameObject().name()}});
    if (Animator* look = animator.get()) look->setTrigger("Pressed");
    onClick.invoke();
}

} // namespace steppe
