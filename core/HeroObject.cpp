/*
 * Searches the world anew on each call and keeps no hero reference between calls.
 */
#include "core/HeroObject.h"

#include "platform/combatkit/HeroController.h"
#include "platform/engine/World.h"

namespace steppe {

ObjectRef heroObject(World& world) {
    auto* controller = world.findObjectOfType<HeroController>();
    return controller ? ObjectRef(&controller->gameObject()) : ObjectRef();
}

} // namespace steppe
