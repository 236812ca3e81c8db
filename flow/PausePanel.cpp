/*
 * Finds a behaviour's pause panel among its object's children and hides it.
 */
#include "flow/PausePanel.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/World.h"

#include <string>

namespace steppe {

ObjectRef hiddenPausePanel(const Behaviour& owner, std::string_view name) {
    for (GameObject* child : owner.gameObject().transform().children()) {
        // The first child with exactly this name is taken; later namesakes stay untouched.
        if (child->name() != name) continue;
        child->setActive(false);
        return ObjectRef(child);
    }
    owner.world().log().error(std::string(name) + " object not found.");
    return ObjectRef();
}

} // namespace steppe
