#pragma once

#include "platform/engine/Ref.h"

namespace steppe {

class World;

// The hero is the object of the scene's hero controller; none without one.
ObjectRef heroObject(World& world);

} // namespace steppe
