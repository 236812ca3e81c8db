#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

namespace steppe {

// Runs `OnEnter` the first time the player moves, then removes its object: it sits on an object of its
// own, never on the hero or a panel.
class MovementDetect : public Behaviour {
public:
    EventList OnEnter;

    void LateUpdate() override;

    static void describe(Describe<MovementDetect>& d);
};

} // namespace steppe
