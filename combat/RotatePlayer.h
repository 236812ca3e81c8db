#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// Turns its object with a horizontal swipe that began on an object tagged "Player".
class RotatePlayer : public Behaviour {
public:
    // The current touch began on an object tagged "Player".
    bool rotatable = false;

    void Update() override;

    static void describe(Describe<RotatePlayer>& d);
};

} // namespace steppe
