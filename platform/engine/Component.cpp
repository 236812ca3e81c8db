/*
 * Enables a component through its world, or just sets the flag without one.
 */
#include "platform/engine/Component.h"

#include "platform/engine/World.h"

namespace steppe {

void Component::setEnabled(bool enabled) {
    if (owner_ && owner_->world())
        owner_->world()->setEnabled(*this, enabled);
    else
        enabled_ = enabled;
}

} // namespace steppe
