/*
 * Matches the entering object by exact name, ignoring tags, and removes this object on a match,
 * the entering one only at "Son".
 */
#include "characters/Destroy.h"

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace steppe {

void Destroy::OnTriggerEnter(Collider& other) {
    GameObject& entering = other.gameObject();
    if (entering.name() != "Karakter" && entering.name() != "Thief") return;
    if (gameObject().name() == "Son") world().destroy(entering);
    world().destroy(gameObject());
}

STEPPE_COMPONENT(Destroy)

} // namespace steppe
