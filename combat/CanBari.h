#pragma once

#include "platform/engine/Behaviour.h"

namespace steppe {

// The action bar: health and experience bars, special-attack recharge and the end-of-level menus.
class CanBari : public Behaviour {
public:
    // The kill counter: experience gathered in the current level. Not stored, not reset by scene changes.
    inline static float experience = 0;
};

} // namespace steppe
