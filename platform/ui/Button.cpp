#include "platform/ui/Button.h"

#include "platform/engine/World.h"

namespace steppe {

STEPPE_COMPONENT(Button)

void Button::describe(Describe<Button>& d) {
    d.inherits<Selectable>();
    d.field("onClick", &Button::onClick);
    d.method("Press", &Button::press);
}

void Button::clicked() {
    world().trace().write("click", {{"object", gameObject().name()}});
    onClick.invoke();
}

} // namespace steppe
