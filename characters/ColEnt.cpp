#include "characters/ColEnt.h"

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace steppe {

void ColEnt::describe(Describe<ColEnt>& d) {
    d.field("OnEnter", &ColEnt::OnEnter);
}

void ColEnt::OnTriggerEnter(Collider& other) {
    // Gone at the end of the frame: a second entry in the same frame must not fire it again.
    if (gameObject().isDestroyQueued()) return;
    const GameObject& entering = other.gameObject();
    if (entering.name() != "Player" && !entering.compareTag("Player")) return;
    OnEnter.invoke();
    world().destroy(gameObject());
}

STEPPE_COMPONENT(ColEnt)

} // namespace steppe
