#include "scenery/MenuCamControl.h"

#include "platform/engine/World.h"

namespace steppe {

void MenuCamControl::describe(Describe<MenuCamControl>& d) {
    d.field("currentMount", &MenuCamControl::currentMount).expected();
    d.field("speedFactor", &MenuCamControl::speedFactor).range(0, 1);
    d.method("setMount", &MenuCamControl::setMount);
}

void MenuCamControl::Update() {
    GameObject* mount = currentMount.get();
    if (!mount) return;
    // A tenth of the way each frame, whatever the frame's length: the glide is the same on every device
    // that keeps its frame rate.
    transform().setPosition(lerp(transform().position(), mount->transform().position(), 0.1f));
    transform().setRotation(Quat::slerp(transform().rotation(), mount->transform().rotation(), speedFactor));
}

void MenuCamControl::setMount(ObjectRef newMount) {
    currentMount = newMount;
}

STEPPE_COMPONENT(MenuCamControl)

} // namespace steppe
