#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A camera that always looks straight down, whatever its parent does.
class StaticCamera : public Behaviour {
public:
    void LateUpdate() override;
};

} // namespace steppe
