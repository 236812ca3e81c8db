#include "characters/ColEntOtherTag.h"

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace steppe {

void ColEntOtherTag::describe(Describe<ColEntOtherTag>& d) {
    d.field("Tag", &ColEntOtherTag::Tag);
    d.field("OnEnter", &ColEntOtherTag::OnEnter);
}

void ColEntOtherTag::OnTriggerEnter(Collider& other) {
    // Gone at the end of the frame: a second entry in the same frame must not fire it again.
    if (gameObject().isDestroyQueued()) return;
    const GameObject& entering = other.gameObject();
    if (entering.name() != Tag && !entering.compareTag(Tag)) return;
    OnEnter.invoke();
    world().destroy(gameObject());
}

STEPPE_COMPONENT(ColEntOtherTag)

} // namespace steppe
