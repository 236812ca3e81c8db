/*
 * Searches direct children only, in order; the first match wins, and no match gives null.
 */
#include "flow/PausePanel.h"

#include "platform/engine/GameObject.h"

namespace steppe {

GameObject* childNamed(const GameObject& parent, std::string_view name) {
    for (GameObject* child : parent.transform().children())
        if (child->name() == name) return child;
    return nullptr;
}

} // namespace steppe
