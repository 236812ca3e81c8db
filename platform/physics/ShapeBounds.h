#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"

namespace steppe {

// World-space box around a placed shape.
Bounds shapeBounds(const ColliderShape& shape);

} // namespace steppe
