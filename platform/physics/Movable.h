#pragma once

#include "platform/engine/Component.h"

namespace steppe {

// Marks a component that moves its object: rigid bodies, character controllers and navigation agents.
// Colliders on or under such an object take part in trigger and collision events; the rest are static.
class Movable : public Component {
protected:
    // Only concrete kinds of mover exist in a scene.
    Movable() = default;
};

} // namespace steppe
